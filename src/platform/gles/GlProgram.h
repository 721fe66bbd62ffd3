#pragma once
// A linked GLSL ES 3.00 program on the current context, with its uniform locations looked up once by name.
// Owns the GL program: moving hands it over, destruction deletes it. Main thread only.
#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

namespace zeph {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; false with the compiler's log in `error` when either stage fails.
    bool build(const char* vertexSource, const char* fragmentSource, std::string& error);
    bool valid() const { return id_ != 0; }
    unsigned id() const { return id_; }
    void use() const;

    // -1 when the program has no such active uniform (setting it is then a no-op, as in GL).
    int location(const char* name);
    void set(const char* name, int v);
    void set(const char* name, float v);
    void set(const char* name, const glm::vec2& v);
    void set(const char* name, const glm::vec3& v);
    void set(const char* name, const glm::vec4& v);
    void set(const char* name, const glm::mat4& v);

private:
    void release();
    unsigned id_ = 0;
    std::unordered_map<std::string, int> locations_;
};

} // namespace zeph
