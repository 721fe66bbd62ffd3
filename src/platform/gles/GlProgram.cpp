/*
 * Compiles and links a vertex and a fragment shader into an OpenGL program, owns it, and sets its
 * uniforms by name. build drops the previous program first and stores the new id only after a
 * successful link, so id_ is 0 after any failure. The set overloads write to the program in use,
 * so use() has to come before them. The cached locations hold for one program only and are cleared
 * with it. The GL calls need a current context, including the deletion in the destructor.
 */
#include "platform/gles/GlProgram.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <utility>
#include <vector>

namespace zeph {

namespace {

// Returns a shader the caller must delete, or 0 with `error` filled and the failed shader already
// deleted.
unsigned compile(GLenum stage, const char* source, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zero byte, so log.data() is a valid empty string even when the driver has no
    // message.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
    glDeleteShader(shader);
    return 0;
}

} // namespace

GlProgram::~GlProgram() {
    release();
}

// Leaves 0 in the source, so its destructor does not delete the program that moved here.
GlProgram::GlProgram(GlProgram&& other) noexcept
    : id_(std::exchange(other.id_, 0)), locations_(std::move(other.locations_)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    // Without this test, moving an object onto itself would delete its own program in release().
    if (this != &other) {
        release();
        id_ = std::exchange(other.id_, 0);
        locations_ = std::move(other.locations_);
    }
    return *this;
}

void GlProgram::release() {
    if (id_) glDeleteProgram(id_);
    id_ = 0;
    locations_.clear();
}

bool GlProgram::build(const char* vertexSource, const char* fragmentSource, std::string& error) {
    release();
    const unsigned vs = compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    const unsigned fs = compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion; GL frees them once the program is deleted, so
    // this serves both the success and failure paths.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        error = std::string("link: ") + log.data();
        glDeleteProgram(program);
        return false;
    }
    id_ = program;
    return true;
}

void GlProgram::use() const {
    glUseProgram(id_);
}

// Caches misses too. GL silently ignores writes to location -1, so setting a uniform the linker
// dropped does nothing.
int GlProgram::location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    const int at = id_ ? glGetUniformLocation(id_, name) : -1;
    locations_.emplace(name, at);
    return at;
}

void GlProgram::set(const char* name, int v) {
    glUniform1i(location(name), v);
}
void GlProgram::set(const char* name, float v) {
    glUniform1f(location(name), v);
}
void GlProgram::set(const char* name, const glm::vec2& v) {
    glUniform2fv(location(name), 1, glm::value_ptr(v));
}
void GlProgram::set(const char* name, const glm::vec3& v) {
    glUniform3fv(location(name), 1, glm::value_ptr(v));
}
void GlProgram::set(const char* name, const glm::vec4& v) {
    glUniform4fv(location(name), 1, glm::value_ptr(v));
}
void GlProgram::set(const char* name, const glm::mat4& v) {
    // glm stores matrices column by column as GL expects, hence no transposing.
    glUniformMatrix4fv(location(name), 1, GL_FALSE, glm::value_ptr(v));
}

} // namespace zeph
