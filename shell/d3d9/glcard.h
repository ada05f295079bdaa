// A scripted graphics card: answers the OpenGL queries of a recording without a display.
#pragma once

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "shell/d3d9/gldispatch.h"

namespace Mvask
{
// Plays a Mesa compatibility-profile driver: strings and numbers set by the
// test, switches and the state that the emulation reads back (viewport,
// scissor box, write masks, bindings) kept from the calls, names handed out
// in turn, buffer objects kept in memory, and errors queued by the test.
class CScriptedGLCard : public CGLCard
{
public:
    CScriptedGLCard();

    std::string m_Version = "4.5 (Compatibility Profile) Mesa 22.3.6";
    std::string m_Vendor = "Mesa";
    std::string m_Renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    std::string m_Extensions;
    // Integer state by name (several values for vectors); GetFloatv and
    // GetBooleanv read it too unless m_Floats has the name.
    std::map<GLenum, std::vector<GLint>> m_Integers;
    std::map<GLenum, std::vector<GLfloat>> m_Floats;
    // Handed out by GetError, front first; 0 when empty.
    std::deque<GLenum> m_Errors;
    // The width a proxy texture reports (0 refuses it).
    GLint m_nProxyWidth = 512;
    // The next ProgramStringARB fails with GL_INVALID_OPERATION at this position.
    GLint m_nFailProgramAt = -1;
    // What ReadPixels writes into each byte.
    uint8_t m_nPixelByte = 0;
    // A GLSL shader whose text holds this fails to compile with it as its log.
    std::string m_FailCompileWith;
    // A program holding a shader whose text holds this fails to link.
    std::string m_FailLinkWith;
    // Uniform names the linked programs do not have (location -1).
    std::set<std::string> m_InactiveUniforms;

    // Queues an error for GetError.
    void PushError(GLenum nError) { m_Errors.push_back(nError); }
    // The bytes of a buffer object (empty when it has none).
    std::vector<uint8_t> const& GetBufferBytes(GLuint nBuffer) const;
    bool IsSwitchedOn(GLenum nCap) const { return m_Enabled.count(nCap) != 0; }
    // The text last loaded into a program (by program name).
    std::string const& GetProgramText(GLuint nProgram) const;

    void Enable(GLenum cap) override;
    void Disable(GLenum cap) override;
    GLboolean IsEnabled(GLenum cap) override;
    GLenum GetError() override;
    GLubyte const* GetString(GLenum name) override;
    void GetIntegerv(GLenum pname, GLint* params) override;
    void GetFloatv(GLenum pname, GLfloat* params) override;
    void GetBooleanv(GLenum pname, GLboolean* params) override;
    void Viewport(GLint x, GLint y, GLsizei width, GLsizei height) override;
    void Scissor(GLint x, GLint y, GLsizei width, GLsizei height) override;
    void ClearDepth(GLclampd depth) override;
    void DepthMask(GLboolean flag) override;
    void StencilMask(GLuint mask) override;
    void ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                    void* pixels) override;
    void PixelStorei(GLenum pname, GLint param) override;
    void ActiveTexture(GLenum texture) override;
    void ClientActiveTexture(GLenum texture) override;
    void MatrixMode(GLenum mode) override;
    void GenTextures(GLsizei n, GLuint* textures) override;
    GLboolean IsTexture(GLuint texture) override;
    void BindTexture(GLenum target, GLuint texture) override;
    void TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                    GLenum format, GLenum type, void const* pixels) override;
    void GetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params) override;
    void TexParameteri(GLenum target, GLenum pname, GLint param) override;
    void GetTexParameteriv(GLenum target, GLenum pname, GLint* params) override;
    // Writes zero bytes for the level's size, four a pixel.
    void GetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels) override;
    void GenBuffers(GLsizei n, GLuint* buffers) override;
    void DeleteBuffers(GLsizei n, GLuint const* buffers) override;
    void BindBuffer(GLenum target, GLuint buffer) override;
    void BufferData(GLenum target, GLsizeiptr size, void const* data, GLenum usage) override;
    void BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void const* data) override;
    void* MapBuffer(GLenum target, GLenum access) override;
    GLboolean UnmapBuffer(GLenum target) override;
    void GenProgramsARB(GLsizei n, GLuint* programs) override;
    void BindProgramARB(GLenum target, GLuint program) override;
    void ProgramStringARB(GLenum target, GLenum format, GLsizei len, void const* string) override;
    void GetProgramivARB(GLenum target, GLenum pname, GLint* params) override;
    GLuint CreateShader(GLenum type) override;
    void ShaderSource(GLuint shader, GLsizei count, GLchar const* const* string, GLint const* length) override;
    void CompileShader(GLuint shader) override;
    void GetShaderiv(GLuint shader, GLenum pname, GLint* params) override;
    void GetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog) override;
    GLuint CreateProgram() override;
    void AttachShader(GLuint program, GLuint shader) override;
    void LinkProgram(GLuint program) override;
    void GetProgramiv(GLuint program, GLenum pname, GLint* params) override;
    void GetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog) override;
    GLint GetUniformLocation(GLuint program, GLchar const* name) override;
    // The text last given to a GLSL shader.
    std::string const& GetShaderText(GLuint nShader) const;
    // The program's uniform at the location, or empty.
    std::string UniformAt(GLint nLocation) const;
    void GenFramebuffersEXT(GLsizei n, GLuint* framebuffers) override;
    void BindFramebufferEXT(GLenum target, GLuint framebuffer) override;
    GLenum CheckFramebufferStatusEXT(GLenum target) override;
    void GenRenderbuffersEXT(GLsizei n, GLuint* renderbuffers) override;

private:
    void GenNames(GLsizei n, GLuint* pNames);
    GLuint BoundBuffer(GLenum nTarget) const;
    void SetInteger(GLenum nName, std::vector<GLint> Values) { m_Integers[nName] = std::move(Values); }

    std::set<GLenum> m_Enabled;
    std::string m_StringAnswer;
    GLuint m_nNextName = 1;
    std::map<GLuint, std::vector<uint8_t>> m_Buffers;
    std::map<GLuint, std::string> m_Programs;
    std::set<GLuint> m_Textures;
    // (texture, level) -> { width, height, internal format }.
    std::map<std::pair<GLuint, GLint>, std::vector<GLint>> m_TextureLevels;
    // (texture, parameter) -> value.
    std::map<std::pair<GLuint, GLenum>, GLint> m_TextureParameters;
    GLint m_nPackAlignment = 4;
    struct SShader
    {
        std::string m_Text;
        bool m_bCompiled = false;
        std::string m_Log;
    };
    struct SLinked
    {
        std::vector<GLuint> m_Shaders;
        bool m_bLinked = false;
        std::map<std::string, GLint> m_Uniforms;
    };
    std::map<GLuint, SShader> m_Shaders;
    std::map<GLuint, SLinked> m_Linked;
    GLint m_nNextLocation = 0;
};
} // namespace Mvask
