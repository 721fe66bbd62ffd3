// The layering check the tests run over the sources (tools/check-layers.sh), tried on small made-up trees.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace {

namespace fs = std::filesystem;

// `code` stays -1 when the script could not be started or did not exit normally, which matches
// neither the 0 nor the 1 the tests expect.
struct CheckRun {
    int code = -1;
    std::string out;
};

// Every test gets a fixture of its own and with it a fresh temporary directory, so tests running
// side by side do not see each other's trees.
class LayerCheck : public ::testing::Test {
protected:
    LayerCheck() {
        // mkdtemp writes the final name over the X's in place, so the string has to be writable
        // and `root` can be taken only afterwards.
        std::string pattern = (fs::temp_directory_path() / "zephrallo-layers-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        root = pattern;
        reset();
    }
    ~LayerCheck() override {
        // The overload with an error code does not throw on a failed removal; an exception leaving
        // a destructor would end the whole test program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A clean tree again.
    void reset() {
        // On the first call there is no src yet, which remove_all accepts as nothing to do.
        fs::remove_all(root / "src");
        // What the real tree does: an engine file on its own libraries, a game file on the engine layer.
        write("src/platform/desktop/SdlWindow.cpp",
              "#include \"platform/desktop/SdlWindow.h\"\n#include <SDL.h>\n");
        // The second line is a commented-out include of a game header in an engine file. The clean
        // tree passes only if the script ignores it.
        write("src/platform/storage/Store.cpp", "#include <sqlite3.h>\n// #include \"level/UIcontrol.h\"\n");
        write("src/level/UIcontrol.cpp",
              "#include \"level/UIcontrol.h\"\n#include \"platform/core/Engine.h\"\n"
              "#include <nlohmann/json.hpp>\n#include <vector>\n");
        write("src/app/Options.cpp", "#include <CLI/CLI.hpp>\n");
    }

    // Appends, so writing a file twice without a reset() between would add to its earlier text and
    // shift the line numbers.
    void write(const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file, std::ios::app) << text;
    }

    CheckRun check() {
        // The source directory macro must be a string literal, as it is joined to its neighbours
        // at compile time. Error output goes into the same pipe, so `out` holds all the script
        // printed.
        const std::string command =
            "bash " ZEPHRALLO_SOURCE_DIR "/tools/check-layers.sh '" + root.string() + "' 2>&1";
        CheckRun run;
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe) return run;
        std::array<char, 512> buf{};
        // A line longer than 511 characters arrives in pieces, which appending puts together
        // again.
        while (std::fgets(buf.data(), buf.size(), pipe))
            run.out += buf.data();
        const int status = pclose(pipe);
        // pclose returns a wait status, not the exit code, so the code has to be taken out of it;
        // a script ended by a signal gives -1.
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    fs::path root;
};

TEST_F(LayerCheck, ACleanTreePasses) {
    const CheckRun run = check();
    EXPECT_EQ(run.code, 0) << run.out;
    EXPECT_NE(run.out.find("layers OK"), std::string::npos) << run.out;
}

TEST_F(LayerCheck, EachCrossingOfTheLayersIsNamedWithItsFileAndLine) {
    struct Case {
        const char* file;
        const char* include;
        const char* reported; // what the report line holds
    };
    // The first four rows are engine files reaching for game headers, the other five are game
    // files using engine libraries. Spaces around the #, angle brackets and a relative path must
    // not hide an include.
    const Case cases[] = {
        {"src/platform/core/Engine.cpp", "#include \"level/UIcontrol.h\"", "game header (level/)"},
        {"src/platform/render/Renderer.h", "  #  include <scenes/AnimalKind.h>", "game header (scenes/)"},
        {"src/platform/desktop/Mesh.cpp", "#include \"../../content/Recipes.h\"", "game header (content/)"},
        {"src/platform/ui/Text.h", "#include \"state/AddCoins.h\"", "game header (state/)"},
        {"src/level/Aim.cpp", "#include <btBulletDynamicsCommon.h>", "library of the engine layer"},
        {"src/animals/Path.cpp", "#include <DetourNavMeshQuery.h>", "library of the engine layer"},
        {"src/menu/Page.cpp", "#include <SDL.h>", "library of the engine layer"},
        {"src/services/Web.cpp", "#include <curl/curl.h>", "library of the engine layer"},
        {"src/scenes/Save.cpp", "#include <sqlite3.h>", "library of the engine layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Clears the previous row's file, so that exactly one include is wrong and the summary can
        // be checked for "1 includes".
        reset();
        write(c.file, "#pragma once\n" + std::string(c.include) + "\n");
        const CheckRun run = check();
        EXPECT_EQ(run.code, 1) << run.out;
        EXPECT_NE(run.out.find(std::string(c.file) + ":2: "), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(c.reported), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("layers broken: 1 includes"), std::string::npos) << run.out;
    }
}

} // namespace
