// Picture downloads for the promotions: served PNGs, faults, and the game's own pictures by name.
#include "StartupWorld.h"

#include "platform/device/Device.h"
#include "services/PromotionPictures.h"
#include "storage/TempDir.h"

#include <fstream>

namespace zeph {
namespace {

using namespace test;

// Checks that a picture address ends either in a decoded picture or in a null one with the reason
// in the log. The fixture points the device's data directory at a temporary folder, where the
// promotion pictures are written, and download() turns the asynchronous request into a wait by
// pumping the web system and engine frames. The fault test first has exit-ad.png drawn, then
// serves those bytes over loopback as its known good PNG before trying the bad addresses.
class PictureDownload : public ::testing::Test {
protected:
    PictureDownload() {
        Log::setEcho(false);
        Log::clear();
        Device::setDataDir(data.path().string());
    }
    // The data directory is a static setting of Device, so it is reset here, while the folder it
    // names still exists: members are destroyed after this body.
    ~PictureDownload() override { Device::setDataDir(""); }

    // The picture `address` gives, or nullptr; false when no answer came.
    bool download(const std::string& address, std::shared_ptr<const Picture>& out) {
        bool answered = false;
        Utils::DownloadImageAsync(owner, address, [&](std::shared_ptr<const Picture> p) {
            out = std::move(p);
            answered = true;
        });
        // Bounded by real time, because the frames below advance 1/60 s each whatever the clock
        // says. Running out returns false, which differs from an answer that carries nullptr.
        const auto end = std::chrono::steady_clock::now() + 5s;
        while (!answered && std::chrono::steady_clock::now() < end) {
            engine.system<Web>().waitForActivity(5);
            engine.frame(1.0f / 60.0f);
        }
        return answered;
    }

    TempDir data;
    Engine engine;
    Trackable owner;
};

TEST_F(PictureDownload, TheGamesOwnPicturesAreDrawnOnFirstUseAndDecode) {
    for (const std::string& name : PromotionPictures::names) {
        SCOPED_TRACE(name);
        std::shared_ptr<const Picture> p;
        ASSERT_TRUE(download("promotion:" + name, p));
        ASSERT_TRUE(p);
        EXPECT_GT(p->width, 0);
        EXPECT_EQ(p->rgba.size(), std::size_t(p->width) * p->height * 4u);
    }
    EXPECT_TRUE(std::filesystem::exists(data / "promotion/menu-ad.png"));
}

TEST_F(PictureDownload, EveryFaultGivesNothingAndSaysWhy) {
    // Lies one level above the promotion folder, so "promotion:../secret.png" names a file that
    // exists and its refusal cannot be put down to a missing file.
    std::ofstream(data / "secret.png") << "not for the game";
    const std::string png = [&] {
        std::shared_ptr<const Picture> p;
        download("promotion:exit-ad.png", p);
        std::ifstream in(data / "promotion/exit-ad.png", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    LoopbackHttpServer server([&](httplib::Server& s) {
        s.Get("/ad.png",
              [png](const httplib::Request&, httplib::Response& res) { res.set_content(png, "image/png"); });
        s.Get("/text.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("<html>", "text/html");
        });
        s.Get("/gone.png", [](const httplib::Request&, httplib::Response& res) { res.status = 404; });
    });
    std::shared_ptr<const Picture> served;
    ASSERT_TRUE(download(server.url("/ad.png"), served));
    EXPECT_TRUE(served);

    struct Case {
        const char* name;
        std::string address;
        const char* logged;
    };
    const Case cases[] = {
        {"no address", "", "no picture address"},
        {"not a picture", server.url("/text.png"), "Failed to convert image data to texture."},
        {"not found", server.url("/gone.png"), "Download failed: "},
        {"a file named by a served document", "file://" + (data / "secret.png"), "Download failed: "},
        {"a name outside the game's pictures", "promotion:../secret.png", "no promotion picture"},
        {"an unknown name", "promotion:other.png", "no promotion picture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two messages are each expected by two cases, so an earlier case's line must not satisfy
        // a later one.
        Log::clear();
        // Starts out non-null, so the check below passes only if the callback really delivered
        // nullptr.
        std::shared_ptr<const Picture> p = std::make_shared<Picture>();
        ASSERT_TRUE(download(c.address, p));
        EXPECT_FALSE(p);
        EXPECT_TRUE(Log::contains(c.logged));
    }
}

} // namespace
} // namespace zeph
