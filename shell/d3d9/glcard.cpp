// The scripted graphics card of the GL recordings.
#include "shell/d3d9/glcard.h"

#include <algorithm>
#include <cstring>

namespace Mvask
{
namespace
{
// Implements the scripted card's GL entry points by recording calls instead of drawing: setters
// store values into m_Integers, m_Floats and m_Enabled, and the Get* queries read those maps back,
// answering zero for names never set. Textures, buffers, ARB programs, framebuffers,
// renderbuffers, shaders and GLSL programs all take their names from one counter, so no two
// objects of any kind share a name. Buffer bytes live in m_Buffers, and texture levels and
// parameters are filed under whatever texture GL_TEXTURE_BINDING_2D holds at the time of the call.
// The test's public fields queue errors and steer program, shader and uniform failures. The two
// empty statics are what lookups of unknown buffers and programs return by reference.
std::vector<uint8_t> const kNoBytes;
std::string const kNoText;

// Proxy targets only ask whether a size would fit, so TexImage2D records nothing for them and
// GetTexLevelParameteriv answers from m_nProxyWidth.
bool IsProxyTarget(GLenum nTarget)
{
    return nTarget == GL_PROXY_TEXTURE_2D || nTarget == GL_PROXY_TEXTURE_CUBE_MAP;
}

// Components per pixel for unpacked formats; any format not listed counts as one.
int32_t ComponentCount(GLenum nFormat)
{
    switch (nFormat)
    {
    case GL_RGBA:
    case GL_BGRA:
        return 4;
    case GL_RGB:
    case GL_BGR:
        return 3;
    case GL_LUMINANCE_ALPHA:
        return 2;
    default:
        return 1;
    }
}

// Bytes per component, or per pixel for the packed types; unlisted types count as four.
int32_t TypeSize(GLenum nType)
{
    switch (nType)
    {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE:
        return 1;
    case GL_UNSIGNED_SHORT:
    case GL_SHORT:
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV:
        return 2;
    default:
        return 4;
    }
}

// Packed types hold every component of a pixel in one value.
bool IsPackedType(GLenum nType)
{
    switch (nType)
    {
    case GL_UNSIGNED_SHORT_5_6_5:
    case GL_UNSIGNED_SHORT_1_5_5_5_REV:
    case GL_UNSIGNED_SHORT_4_4_4_4_REV:
    case GL_UNSIGNED_INT_8_8_8_8_REV:
    case GL_UNSIGNED_INT_8_8_8_8:
        return true;
    default:
        return false;
    }
}
} // namespace

// Starts from the state of a fresh context as the emulation reads it: the extension list, eight
// texture units and clip planes, both write masks fully on, no program error position, alignments
// of 4, modelview matrix mode, depth clear value 1, and dither and multisample switched on.
CScriptedGLCard::CScriptedGLCard()
{
    m_Extensions = "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ARB_texture_env_dot3 GL_ARB_texture_env_add "
                   "GL_EXT_texture_env_add GL_EXT_texture_env_combine GL_ARB_vertex_program GL_ARB_fragment_program "
                   "GL_EXT_framebuffer_object GL_ARB_vertex_buffer_object GL_EXT_texture_compression_s3tc "
                   "GL_ARB_texture_compression GL_ARB_texture_non_power_of_two GL_SGIS_generate_mipmap "
                   "GL_ARB_texture_cube_map GL_EXT_bgra";
    SetInteger(GL_MAX_TEXTURE_UNITS, {8});
    SetInteger(GL_MAX_CLIP_PLANES, {8});
    SetInteger(GL_MAX_TEXTURE_SIZE, {16384});
    SetInteger(GL_DEPTH_WRITEMASK, {1});
    SetInteger(GL_STENCIL_WRITEMASK, {-1});
    SetInteger(GL_PROGRAM_ERROR_POSITION_ARB, {-1});
    SetInteger(GL_VIEWPORT, {0, 0, 0, 0});
    SetInteger(GL_SCISSOR_BOX, {0, 0, 0, 0});
    SetInteger(GL_ACTIVE_TEXTURE, {GL_TEXTURE0});
    SetInteger(GL_CLIENT_ACTIVE_TEXTURE, {GL_TEXTURE0});
    SetInteger(GL_MATRIX_MODE, {GL_MODELVIEW});
    SetInteger(GL_PACK_ALIGNMENT, {4});
    SetInteger(GL_UNPACK_ALIGNMENT, {4});
    m_Floats[GL_DEPTH_CLEAR_VALUE] = {1.0f};
    m_Enabled.insert(GL_DITHER);
    m_Enabled.insert(GL_MULTISAMPLE);
}

// The reference names the map entry, so it holds as long as DeleteBuffers does not erase that
// buffer.
std::vector<uint8_t> const& CScriptedGLCard::GetBufferBytes(GLuint nBuffer) const
{
    auto const Found = m_Buffers.find(nBuffer);
    return Found != m_Buffers.end() ? Found->second : kNoBytes;
}

std::string const& CScriptedGLCard::GetProgramText(GLuint nProgram) const
{
    auto const Found = m_Programs.find(nProgram);
    return Found != m_Programs.end() ? Found->second : kNoText;
}

void CScriptedGLCard::Enable(GLenum cap)
{
    m_Enabled.insert(cap);
}

void CScriptedGLCard::Disable(GLenum cap)
{
    m_Enabled.erase(cap);
}

GLboolean CScriptedGLCard::IsEnabled(GLenum cap)
{
    return IsSwitchedOn(cap) ? GL_TRUE : GL_FALSE;
}

// Errors come back in the order they were queued, one per call: after PushError(A) and
// PushError(B), three calls return A, B, then GL_NO_ERROR.
GLenum CScriptedGLCard::GetError()
{
    if (m_Errors.empty())
    {
        return GL_NO_ERROR;
    }
    GLenum const nError = m_Errors.front();
    m_Errors.pop_front();
    return nError;
}

// The returned pointer is into a member string, so it stays valid only until the test assigns that
// field again; any other name queues GL_INVALID_ENUM and returns null.
GLubyte const* CScriptedGLCard::GetString(GLenum name)
{
    std::string const* pText = nullptr;
    switch (name)
    {
    case GL_VERSION:
        pText = &m_Version;
        break;
    case GL_VENDOR:
        pText = &m_Vendor;
        break;
    case GL_RENDERER:
        pText = &m_Renderer;
        break;
    case GL_EXTENSIONS:
        pText = &m_Extensions;
        break;
    default:
        m_Errors.push_back(GL_INVALID_ENUM);
        return nullptr;
    }
    return reinterpret_cast<GLubyte const*>(pText->c_str());
}

// Copies every stored value, so the caller's array must hold as many as were set, four for
// GL_VIEWPORT; a name never set writes only params[0].
void CScriptedGLCard::GetIntegerv(GLenum pname, GLint* params)
{
    auto const Found = m_Integers.find(pname);
    if (Found == m_Integers.end())
    {
        params[0] = 0;
        return;
    }
    std::copy(Found->second.begin(), Found->second.end(), params);
}

// m_Floats takes precedence over m_Integers for the same name; integer state is converted, so a
// viewport of {0, 0, 640, 480} reads as 0.0, 0.0, 640.0, 480.0.
void CScriptedGLCard::GetFloatv(GLenum pname, GLfloat* params)
{
    auto const Found = m_Floats.find(pname);
    if (Found != m_Floats.end())
    {
        std::copy(Found->second.begin(), Found->second.end(), params);
        return;
    }
    auto const FoundInteger = m_Integers.find(pname);
    if (FoundInteger == m_Integers.end())
    {
        params[0] = 0.0f;
        return;
    }
    std::transform(FoundInteger->second.begin(), FoundInteger->second.end(), params,
                   [](GLint n) { return static_cast<GLfloat>(n); });
}

// A name with no integer state is answered as a switch, so GetBooleanv(GL_DITHER) is true after
// construction while GetIntegerv(GL_DITHER) gives 0. Integers read true when nonzero, so the
// stencil mask of -1 is true.
void CScriptedGLCard::GetBooleanv(GLenum pname, GLboolean* params)
{
    auto const Found = m_Integers.find(pname);
    if (Found == m_Integers.end())
    {
        params[0] = IsSwitchedOn(pname) ? GL_TRUE : GL_FALSE;
        return;
    }
    std::transform(Found->second.begin(), Found->second.end(), params,
                   [](GLint n) { return static_cast<GLboolean>(n != 0 ? GL_TRUE : GL_FALSE); });
}

void CScriptedGLCard::Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    SetInteger(GL_VIEWPORT, {x, y, width, height});
}

void CScriptedGLCard::Scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    SetInteger(GL_SCISSOR_BOX, {x, y, width, height});
}

void CScriptedGLCard::ClearDepth(GLclampd depth)
{
    m_Floats[GL_DEPTH_CLEAR_VALUE] = {static_cast<GLfloat>(depth)};
}

void CScriptedGLCard::DepthMask(GLboolean flag)
{
    SetInteger(GL_DEPTH_WRITEMASK, {flag != 0 ? 1 : 0});
}

// The mask's bits are kept as a GLint, so 0xFFFFFFFF reads back as -1, the value the constructor
// sets.
void CScriptedGLCard::StencilMask(GLuint mask)
{
    SetInteger(GL_STENCIL_WRITEMASK, {static_cast<GLint>(mask)});
}

// Fills the destination with m_nPixelByte rather than reading anything, sized by the pack
// alignment last set; the x and y arguments are ignored, and null or empty requests write nothing.
void CScriptedGLCard::ReadPixels(GLint, GLint, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                 void* pixels)
{
    if (pixels == nullptr || width <= 0 || height <= 0)
    {
        return;
    }
    // GL_RGB with GL_UNSIGNED_BYTE gives 3 bytes a pixel; a packed type such as
    // GL_UNSIGNED_INT_8_8_8_8_REV gives 4 whatever the format.
    int64_t const nPixelBytes = IsPackedType(type) ? TypeSize(type) : int64_t{ComponentCount(format)} * TypeSize(type);
    int64_t const nAlign = std::max(1, m_nPackAlignment);
    // Row stride rounded up to the alignment: 5 pixels of 3 bytes make 15, rounded to 16 at
    // alignment 4, so a height of 2 fills 16 + 15 = 31 bytes. The max keeps a zero or negative
    // alignment from dividing by zero.
    int64_t const nRow = (nPixelBytes * width + nAlign - 1) / nAlign * nAlign;
    // The last row is not padded.
    std::memset(pixels, m_nPixelByte, static_cast<size_t>(nRow * (height - 1) + nPixelBytes * width));
}

// Every parameter is kept for queries, but only GL_PACK_ALIGNMENT is mirrored into the field
// ReadPixels uses.
void CScriptedGLCard::PixelStorei(GLenum pname, GLint param)
{
    SetInteger(pname, {param});
    if (pname == GL_PACK_ALIGNMENT)
    {
        m_nPackAlignment = param;
    }
}

void CScriptedGLCard::ActiveTexture(GLenum texture)
{
    SetInteger(GL_ACTIVE_TEXTURE, {static_cast<GLint>(texture)});
}

void CScriptedGLCard::ClientActiveTexture(GLenum texture)
{
    SetInteger(GL_CLIENT_ACTIVE_TEXTURE, {static_cast<GLint>(texture)});
}

void CScriptedGLCard::MatrixMode(GLenum mode)
{
    SetInteger(GL_MATRIX_MODE, {static_cast<GLint>(mode)});
}

// The counter starts at 1, so 0, GL's name for no object, is never handed out.
void CScriptedGLCard::GenNames(GLsizei n, GLuint* pNames)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        pNames[i] = m_nNextName++;
    }
}

// Only textures are recorded as existing, for IsTexture; a negative n generates and inserts
// nothing.
void CScriptedGLCard::GenTextures(GLsizei n, GLuint* textures)
{
    GenNames(n, textures);
    m_Textures.insert(textures, textures + std::max(n, 0));
}

GLboolean CScriptedGLCard::IsTexture(GLuint texture)
{
    return m_Textures.count(texture) != 0 ? GL_TRUE : GL_FALSE;
}

// Every target other than GL_TEXTURE_CUBE_MAP writes the 2D binding.
void CScriptedGLCard::BindTexture(GLenum target, GLuint texture)
{
    GLenum const nBinding = target == GL_TEXTURE_CUBE_MAP ? GL_TEXTURE_BINDING_CUBE_MAP : GL_TEXTURE_BINDING_2D;
    SetInteger(nBinding, {static_cast<GLint>(texture)});
}

// Keeps the level's width, height and internal format for the bound texture but not its pixels;
// with nothing bound the level is filed under texture 0.
void CScriptedGLCard::TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                                 GLint, GLenum, GLenum, void const*)
{
    if (IsProxyTarget(target))
    {
        return;
    }
    auto const Bound = m_Integers.find(GL_TEXTURE_BINDING_2D);
    GLuint const nTexture = Bound != m_Integers.end() ? static_cast<GLuint>(Bound->second[0]) : 0;
    m_TextureLevels[{nTexture, level}] = {width, height, internalformat};
}

// The target is ignored; parameters are filed under the texture bound to 2D, where
// GetTexParameteriv finds them, answering 0 for unset ones.
void CScriptedGLCard::TexParameteri(GLenum, GLenum pname, GLint param)
{
    auto const Bound = m_Integers.find(GL_TEXTURE_BINDING_2D);
    GLuint const nTexture = Bound != m_Integers.end() ? static_cast<GLuint>(Bound->second[0]) : 0;
    m_TextureParameters[{nTexture, pname}] = param;
}

void CScriptedGLCard::GetTexParameteriv(GLenum, GLenum pname, GLint* params)
{
    auto const Bound = m_Integers.find(GL_TEXTURE_BINDING_2D);
    GLuint const nTexture = Bound != m_Integers.end() ? static_cast<GLuint>(Bound->second[0]) : 0;
    auto const Found = m_TextureParameters.find({nTexture, pname});
    params[0] = Found != m_TextureParameters.end() ? Found->second : 0;
}

// The destination must hold width times height times four bytes of the level TexImage2D recorded;
// a level never recorded writes nothing.
void CScriptedGLCard::GetTexImage(GLenum, GLint level, GLenum, GLenum, void* pixels)
{
    auto const Bound = m_Integers.find(GL_TEXTURE_BINDING_2D);
    GLuint const nTexture = Bound != m_Integers.end() ? static_cast<GLuint>(Bound->second[0]) : 0;
    auto const Found = m_TextureLevels.find({nTexture, level});
    if (Found != m_TextureLevels.end())
    {
        std::memset(pixels, 0, static_cast<size_t>(Found->second[0]) * static_cast<size_t>(Found->second[1]) * 4);
    }
}

// A proxy reports m_nProxyWidth as both width and height, so setting it to 0 makes a proxy size
// check fail; its other parameters read 0.
void CScriptedGLCard::GetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params)
{
    if (IsProxyTarget(target))
    {
        params[0] = pname == GL_TEXTURE_WIDTH || pname == GL_TEXTURE_HEIGHT ? m_nProxyWidth : 0;
        return;
    }
    auto const Bound = m_Integers.find(GL_TEXTURE_BINDING_2D);
    GLuint const nTexture = Bound != m_Integers.end() ? static_cast<GLuint>(Bound->second[0]) : 0;
    auto const Found = m_TextureLevels.find({nTexture, level});
    if (Found == m_TextureLevels.end())
    {
        params[0] = 0;
        return;
    }
    params[0] = pname == GL_TEXTURE_WIDTH ? Found->second[0]
              : pname == GL_TEXTURE_HEIGHT ? Found->second[1]
              : pname == GL_TEXTURE_INTERNAL_FORMAT ? Found->second[2]
                                                    : 0;
}

// Buffers get names but no storage until BufferData, which is why MapBuffer refuses a buffer that
// has none.
void CScriptedGLCard::GenBuffers(GLsizei n, GLuint* buffers)
{
    GenNames(n, buffers);
}

// Only the stored bytes are erased; a binding that still holds a deleted name is left in
// m_Integers.
void CScriptedGLCard::DeleteBuffers(GLsizei n, GLuint const* buffers)
{
    for (GLsizei i = 0; i < n; ++i)
    {
        m_Buffers.erase(buffers[i]);
    }
}

// Every target other than GL_ELEMENT_ARRAY_BUFFER is treated as GL_ARRAY_BUFFER.
GLuint CScriptedGLCard::BoundBuffer(GLenum nTarget) const
{
    GLenum const nBinding = nTarget == GL_ELEMENT_ARRAY_BUFFER ? GL_ELEMENT_ARRAY_BUFFER_BINDING
                                                                : GL_ARRAY_BUFFER_BINDING;
    auto const Found = m_Integers.find(nBinding);
    return Found != m_Integers.end() ? static_cast<GLuint>(Found->second[0]) : 0;
}

void CScriptedGLCard::BindBuffer(GLenum target, GLuint buffer)
{
    GLenum const nBinding = target == GL_ELEMENT_ARRAY_BUFFER ? GL_ELEMENT_ARRAY_BUFFER_BINDING
                                                               : GL_ARRAY_BUFFER_BINDING;
    SetInteger(nBinding, {static_cast<GLint>(buffer)});
}

// Replaces the storage wholly: size zero bytes, then overwritten from data when given, so null
// data leaves zeros. No buffer bound queues GL_INVALID_OPERATION, checked before a negative size
// queues GL_INVALID_VALUE.
void CScriptedGLCard::BufferData(GLenum target, GLsizeiptr size, void const* data, GLenum)
{
    GLuint const nBuffer = BoundBuffer(target);
    if (nBuffer == 0 || size < 0)
    {
        m_Errors.push_back(nBuffer == 0 ? GL_INVALID_OPERATION : GL_INVALID_VALUE);
        return;
    }
    std::vector<uint8_t>& Bytes = m_Buffers[nBuffer];
    Bytes.assign(static_cast<size_t>(size), 0);
    if (data != nullptr && size > 0)
    {
        std::memcpy(Bytes.data(), data, static_cast<size_t>(size));
    }
}

void CScriptedGLCard::BufferSubData(GLenum target, GLintptr offset, GLsizeiptr size, void const* data)
{
    GLuint const nBuffer = BoundBuffer(target);
    // Indexing creates an empty entry for a buffer without storage, so any nonempty write to it
    // fails the range check; with 16 bytes stored, offset 12 and size 8 reach 20 and queue
    // GL_INVALID_VALUE.
    std::vector<uint8_t>& Bytes = m_Buffers[nBuffer];
    if (nBuffer == 0 || offset < 0 || size < 0 || static_cast<size_t>(offset + size) > Bytes.size())
    {
        m_Errors.push_back(GL_INVALID_VALUE);
        return;
    }
    if (size > 0)
    {
        std::memcpy(Bytes.data() + offset, data, static_cast<size_t>(size));
    }
}

// Hands out the stored bytes themselves, so writes through the pointer change what GetBufferBytes
// returns; the pointer holds until BufferData or DeleteBuffers touches that buffer.
void* CScriptedGLCard::MapBuffer(GLenum target, GLenum)
{
    GLuint const nBuffer = BoundBuffer(target);
    auto const Found = m_Buffers.find(nBuffer);
    if (nBuffer == 0 || Found == m_Buffers.end() || Found->second.empty())
    {
        m_Errors.push_back(GL_INVALID_OPERATION);
        return nullptr;
    }
    return Found->second.data();
}

// Nothing to flush, since MapBuffer gives direct access to the stored bytes.
GLboolean CScriptedGLCard::UnmapBuffer(GLenum)
{
    return GL_TRUE;
}

void CScriptedGLCard::GenProgramsARB(GLsizei n, GLuint* programs)
{
    GenNames(n, programs);
}

// The binding is kept under the target enum itself, which is where ProgramStringARB and
// GetProgramivARB look it up.
void CScriptedGLCard::BindProgramARB(GLenum target, GLuint program)
{
    SetInteger(target, {static_cast<GLint>(program)});
}

// A set m_nFailProgramAt fails exactly one load: it queues the error, publishes the position,
// resets itself to -1 and leaves the program's text as it was. A load that succeeds sets the
// position back to -1.
void CScriptedGLCard::ProgramStringARB(GLenum target, GLenum, GLsizei len, void const* string)
{
    if (m_nFailProgramAt >= 0)
    {
        m_Errors.push_back(GL_INVALID_OPERATION);
        SetInteger(GL_PROGRAM_ERROR_POSITION_ARB, {m_nFailProgramAt});
        m_nFailProgramAt = -1;
        return;
    }
    SetInteger(GL_PROGRAM_ERROR_POSITION_ARB, {-1});
    auto const Bound = m_Integers.find(target);
    GLuint const nProgram = Bound != m_Integers.end() ? static_cast<GLuint>(Bound->second[0]) : 0;
    // The text is taken by length, not up to a terminator; a negative length stores empty text.
    m_Programs[nProgram].assign(static_cast<char const*>(string), static_cast<size_t>(std::max(len, 0)));
}

// GL_PROGRAM_BINDING_ARB reads the binding kept per target; other names fall back to the shared
// integer state.
void CScriptedGLCard::GetProgramivARB(GLenum target, GLenum pname, GLint* params)
{
    if (pname == GL_PROGRAM_BINDING_ARB)
    {
        auto const Bound = m_Integers.find(target);
        params[0] = Bound != m_Integers.end() ? Bound->second[0] : 0;
        return;
    }
    GetIntegerv(pname, params);
}

void CScriptedGLCard::GenFramebuffersEXT(GLsizei n, GLuint* framebuffers)
{
    GenNames(n, framebuffers);
}

// The target is ignored, so every framebuffer target shares one binding.
void CScriptedGLCard::BindFramebufferEXT(GLenum, GLuint framebuffer)
{
    SetInteger(GL_FRAMEBUFFER_BINDING_EXT, {static_cast<GLint>(framebuffer)});
}

GLenum CScriptedGLCard::CheckFramebufferStatusEXT(GLenum)
{
    return GL_FRAMEBUFFER_COMPLETE_EXT;
}

void CScriptedGLCard::GenRenderbuffersEXT(GLsizei n, GLuint* renderbuffers)
{
    GenNames(n, renderbuffers);
}
} // namespace Mvask

namespace Mvask
{
namespace
{
// Copies at most nSize - 1 characters plus a terminator: a 20-character log into 8 bytes gives 7
// characters and a length of 7. Nothing is written when nSize is 0 or less.
void CopyLog(std::string const& Log, GLsizei nSize, GLsizei* pLength, GLchar* pText)
{
    if (nSize <= 0 || pText == nullptr)
    {
        return;
    }
    size_t const nCount = std::min(Log.size(), static_cast<size_t>(nSize - 1));
    std::memcpy(pText, Log.data(), nCount);
    pText[nCount] = '\0';
    if (pLength != nullptr)
    {
        *pLength = static_cast<GLsizei>(nCount);
    }
}
} // namespace

// The shader starts with empty text and log and is not compiled.
GLuint CScriptedGLCard::CreateShader(GLenum)
{
    GLuint nName = 0;
    GenNames(1, &nName);
    m_Shaders[nName] = SShader();
    return nName;
}

// Joins the pieces in order; a null length array or a negative length means that piece ends at its
// terminator.
void CScriptedGLCard::ShaderSource(GLuint shader, GLsizei count, GLchar const* const* string, GLint const* length)
{
    std::string Text;
    for (GLsizei i = 0; i < count; ++i)
    {
        Text += length != nullptr && length[i] >= 0 ? std::string(string[i], static_cast<size_t>(length[i]))
                                                     : std::string(string[i]);
    }
    m_Shaders[shader].m_Text = std::move(Text);
}

// Compiles unless m_FailCompileWith is set and found in the text; with it set to "foo" the log
// becomes "0:1(1): error: foo".
void CScriptedGLCard::CompileShader(GLuint shader)
{
    SShader& Shader = m_Shaders[shader];
    Shader.m_bCompiled = m_FailCompileWith.empty() || Shader.m_Text.find(m_FailCompileWith) == std::string::npos;
    Shader.m_Log = Shader.m_bCompiled ? std::string() : "0:1(1): error: " + m_FailCompileWith;
}

// The log length counts the terminator, so an 18-character log reports 19 and an empty one 0.
// Other names leave params untouched; an unknown shader gets a fresh entry from the indexing.
void CScriptedGLCard::GetShaderiv(GLuint shader, GLenum pname, GLint* params)
{
    SShader const& Shader = m_Shaders[shader];
    if (pname == GL_COMPILE_STATUS)
    {
        *params = Shader.m_bCompiled ? GL_TRUE : GL_FALSE;
    }
    else if (pname == GL_INFO_LOG_LENGTH)
    {
        *params = Shader.m_Log.empty() ? 0 : static_cast<GLint>(Shader.m_Log.size() + 1);
    }
}

void CScriptedGLCard::GetShaderInfoLog(GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* infoLog)
{
    CopyLog(m_Shaders[shader].m_Log, bufSize, length, infoLog);
}

// The program starts with no shaders, unlinked and without uniforms.
GLuint CScriptedGLCard::CreateProgram()
{
    GLuint nName = 0;
    GenNames(1, &nName);
    m_Linked[nName] = SLinked();
    return nName;
}

void CScriptedGLCard::AttachShader(GLuint program, GLuint shader)
{
    m_Linked[program].m_Shaders.push_back(shader);
}

// Links only if every attached shader compiled and none holds m_FailLinkWith; a program with no
// shaders links.
void CScriptedGLCard::LinkProgram(GLuint program)
{
    SLinked& Program = m_Linked[program];
    Program.m_bLinked = true;
    for (GLuint nShader : Program.m_Shaders)
    {
        SShader const& Shader = m_Shaders[nShader];
        Program.m_bLinked = Program.m_bLinked && Shader.m_bCompiled &&
                            (m_FailLinkWith.empty() || Shader.m_Text.find(m_FailLinkWith) == std::string::npos);
    }
}

// The failure log length is a fixed 32, which covers the 22 bytes GetProgramInfoLog writes.
void CScriptedGLCard::GetProgramiv(GLuint program, GLenum pname, GLint* params)
{
    SLinked const& Program = m_Linked[program];
    if (pname == GL_LINK_STATUS)
    {
        *params = Program.m_bLinked ? GL_TRUE : GL_FALSE;
    }
    else if (pname == GL_INFO_LOG_LENGTH)
    {
        *params = Program.m_bLinked ? 0 : 32;
    }
}

void CScriptedGLCard::GetProgramInfoLog(GLuint program, GLsizei bufSize, GLsizei* length, GLchar* infoLog)
{
    CopyLog(m_Linked[program].m_bLinked ? std::string() : "error: linking failed", bufSize, length, infoLog);
}

// Unlinked programs and names in m_InactiveUniforms give -1 without using a location. Locations
// come from one counter across all programs, so repeated queries of a name in one program give the
// same location and no two programs share one.
GLint CScriptedGLCard::GetUniformLocation(GLuint program, GLchar const* name)
{
    SLinked& Program = m_Linked[program];
    if (!Program.m_bLinked || m_InactiveUniforms.count(name) != 0)
    {
        return -1;
    }
    auto const Found = Program.m_Uniforms.find(name);
    if (Found != Program.m_Uniforms.end())
    {
        return Found->second;
    }
    GLint const nLocation = m_nNextLocation++;
    Program.m_Uniforms[name] = nLocation;
    return nLocation;
}

std::string const& CScriptedGLCard::GetShaderText(GLuint nShader) const
{
    static std::string const kNone;
    auto const Found = m_Shaders.find(nShader);
    return Found == m_Shaders.end() ? kNone : Found->second.m_Text;
}

// Searches every program's uniforms; as locations are never reused, at most one name matches.
std::string CScriptedGLCard::UniformAt(GLint nLocation) const
{
    for (auto const& [nProgram, Program] : m_Linked)
    {
        for (auto const& [Name, nAt] : Program.m_Uniforms)
        {
            if (nAt == nLocation)
            {
                return Name;
            }
        }
    }
    return std::string();
}
} // namespace Mvask
