// The entry-point loader against a fake driver lookup.
#include "render/GLFunctions.h"
#include "support/TestEngine.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The fake driver: every name answers a distinct address unless it is missing.
std::set<std::string> g_missing;
// Names requested during the last Load, in order and including those that were refused, so a test
// can see where loading stopped.
std::vector<std::string> g_asked;

// A name gets the next free byte on first use and keeps it for the whole run: the first name gets
// slot 0, the second slot 1, and asking for the first again gives 0. Tests can therefore call this
// before or after loading and compare addresses. The pointers serve only for comparison and must
// not be called. The storage limits the run to 256 different names.
void* FakeAddress(const std::string& name)
{
  static std::map<std::string, int> slots;
  static char storage[256];
  auto found = slots.find(name);
  // The size is read before the new name is inserted, so it equals the next unused slot.
  int slot = found != slots.end() ? found->second : static_cast<int>(slots.size());
  slots[name] = slot;
  return &storage[slot];
}

void* FakeLookup(const char* name)
{
  // Recorded before the answer is chosen, so a missing name is listed too.
  g_asked.push_back(name);
  return g_missing.count(name) ? nullptr : FakeAddress(name);
}

// Runs the loader with the message boxes caught.
bool Load(cGLFunctions& table)
{
  // Names and messages of an earlier load are dropped first, since the tests compare both lists as
  // a whole. g_missing is left alone; the caller has to set it before each load.
  g_asked.clear();
  tyn_test::CaughtMessageBoxes().clear();
  tyn_test::CatchMessageBoxes(true);
  const bool loaded = LoadGLEntryPoints(table, FakeLookup);
  tyn_test::CatchMessageBoxes(false);
  return loaded;
}

// Turns a table member of whatever function type into a plain pointer, so that it can be compared
// with FakeAddress.
template <typename F>
void* Address(F member)
{
  return reinterpret_cast<void*>(member);
}

// The exact sequence expected from a driver that has everything, so a change in the loader's order
// must be made here as well. The EXT fallbacks for glGenerateMipmap and glBlendFuncSeparate are
// absent because they are requested only after the first name fails.
const std::vector<std::string> kAllNames = {"wglSwapIntervalEXT",
                                            "glBindFramebufferEXT",
                                            "glGenFramebuffersEXT",
                                            "glFramebufferTexture2DEXT",
                                            "glFramebufferRenderbufferEXT",
                                            "glCheckFramebufferStatusEXT",
                                            "glDeleteFramebuffersEXT",
                                            "glBindRenderbufferEXT",
                                            "glDeleteRenderbuffersEXT",
                                            "glGenRenderbuffersEXT",
                                            "glRenderbufferStorageEXT",
                                            "glGenerateMipmap",
                                            "glDetachShader",
                                            "glCreateShader",
                                            "glShaderSourceARB",
                                            "glCompileShaderARB",
                                            "glGetShaderiv",
                                            "glDeleteShader",
                                            "glAttachShader",
                                            "glBindAttribLocation",
                                            "glLinkProgramARB",
                                            "glGetProgramiv",
                                            "glGetUniformLocation",
                                            "glDisableVertexAttribArray",
                                            "glEnableVertexAttribArray",
                                            "glVertexAttribPointer",
                                            "glVertexAttrib4fv",
                                            "glCreateProgram",
                                            "glDeleteProgram",
                                            "glUseProgram",
                                            "glUniformMatrix2fv",
                                            "glUniformMatrix3fv",
                                            "glUniformMatrix4fv",
                                            "glUniform1i",
                                            "glUniform1f",
                                            "glUniform2f",
                                            "glUniform3f",
                                            "glUniform4f",
                                            "glUniform1fv",
                                            "glUniform2fv",
                                            "glUniform3fv",
                                            "glUniform4fv",
                                            "glGetShaderInfoLog",
                                            "glGetProgramInfoLog",
                                            "glGetActiveUniform",
                                            "glGetActiveAttrib",
                                            "glGetAttribLocation",
                                            "glGenBuffers",
                                            "glBindBuffer",
                                            "glBufferData",
                                            "glDeleteBuffers",
                                            "glActiveTexture",
                                            "glBlendFuncSeparate"};

// One driver with gaps and the outcome expected from it: whether loading succeeds, what the user
// is shown and how far the loader gets.
struct LoaderCase {
  const char* name;
  std::set<std::string> missing;
  bool loads;
  // The messages shown, in order.
  std::vector<std::string> messages;
  // The last name asked (nothing after it is loaded).
  std::string lastAsked;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const LoaderCase& c, std::ostream* os) { *os << c.name; }

class GLLoader : public ::testing::TestWithParam<LoaderCase> {};

TEST_P(GLLoader, LoadsInOrderAndReports)
{
  const LoaderCase& c = GetParam();
  g_missing = c.missing;
  cGLFunctions table = {};
  EXPECT_EQ(Load(table), c.loads);
  EXPECT_EQ(tyn_test::CaughtMessageBoxes(), c.messages);
  // Stops the test here if nothing was requested, because back() on an empty vector is undefined.
  ASSERT_FALSE(g_asked.empty());
  EXPECT_EQ(g_asked.back(), c.lastAsked);
}

// The cases cover three kinds of name. A missing required name ends the load with one message, so
// with glUniform2f and glGenBuffers both absent only the first is reported. A missing frame buffer
// name gives a message each and loading goes on. The mipmap and swap interval names give no
// message at all. The blend function is required but has a second name: only when both fail does
// the load fail, and the message then carries the first name although the EXT one was asked last.
const LoaderCase kLoaderCases[] = {
    {"Complete", {}, true, {}, "glBlendFuncSeparate"},
    {"RequiredMissingShowsItsGLName",
     {"glShaderSourceARB"},
     false,
     {"Failed to load OpenGL extension glShaderSource"},
     "glShaderSourceARB"},
    {"FirstMissingRequiredStops",
     {"glUniform2f", "glGenBuffers"},
     false,
     {"Failed to load OpenGL extension glUniform2f"},
     "glUniform2f"},
    {"BlendFallsBackToEXT", {"glBlendFuncSeparate"}, true, {}, "glBlendFuncSeparateEXT"},
    {"BlendMissingBoth",
     {"glBlendFuncSeparate", "glBlendFuncSeparateEXT"},
     false,
     {"Failed to load OpenGL extension glBlendFuncSeparate"},
     "glBlendFuncSeparateEXT"},
    {"FrameBufferNamesAreOptional",
     {"glBindFramebufferEXT", "glRenderbufferStorageEXT"},
     true,
     {"Failed to get OpenGL extension glBindFramebufferEXT",
      "Failed to get OpenGL extension glRenderbufferStorageEXT"},
     "glBlendFuncSeparate"},
    {"MipmapAndSwapIntervalAreSilent",
     {"glGenerateMipmap", "glGenerateMipmapEXT", "wglSwapIntervalEXT"},
     true,
     {},
     "glBlendFuncSeparate"},
};

INSTANTIATE_TEST_SUITE_P(Cases, GLLoader, ::testing::ValuesIn(kLoaderCases),
                         [](const ::testing::TestParamInfo<LoaderCase>& info) {
                           // This becomes part of the test's name, so each case name must be
                           // unique and made of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

TEST(GLLoaderTable, CompleteDriverFillsEveryMemberFromItsName)
{
  // The set is shared by the whole program and may still hold the gaps of an earlier test.
  g_missing.clear();
  cGLFunctions table = {};
  ASSERT_TRUE(Load(table));
  // Compares the whole sequence, so an extra, absent or reordered request fails.
  EXPECT_EQ(g_asked, kAllNames);
  // Since each name has its own address, a member filled from a neighbouring name would show here.
  // The samples run from the first name to the last and include members whose GL name carries an
  // ARB or EXT ending.
  EXPECT_EQ(Address(table.SwapIntervalEXT), FakeAddress("wglSwapIntervalEXT"));
  EXPECT_EQ(Address(table.RenderbufferStorageEXT), FakeAddress("glRenderbufferStorageEXT"));
  EXPECT_EQ(Address(table.ShaderSource), FakeAddress("glShaderSourceARB"));
  EXPECT_EQ(Address(table.LinkProgram), FakeAddress("glLinkProgramARB"));
  EXPECT_EQ(Address(table.Uniform4fv), FakeAddress("glUniform4fv"));
  EXPECT_EQ(Address(table.ActiveTexture), FakeAddress("glActiveTexture"));
  EXPECT_EQ(Address(table.BlendFuncSeparate), FakeAddress("glBlendFuncSeparate"));
  EXPECT_EQ(Address(table.GenerateMipmap), FakeAddress("glGenerateMipmap"));
}

TEST(GLLoaderTable, FallbacksAndStops)
{
  cGLFunctions table = {};
  // Both names have an EXT form to fall back on, so the load still succeeds and the members hold
  // the addresses of the second names.
  g_missing = {"glBlendFuncSeparate", "glGenerateMipmap"};
  ASSERT_TRUE(Load(table));
  EXPECT_EQ(Address(table.BlendFuncSeparate), FakeAddress("glBlendFuncSeparateEXT"));
  EXPECT_EQ(Address(table.GenerateMipmap), FakeAddress("glGenerateMipmapEXT"));

  // Nothing after the first missing required name is loaded.
  table = cGLFunctions{};
  // The table was emptied just before, as pointers left from the first load would otherwise hide
  // that nothing new was stored.
  g_missing = {"glShaderSourceARB"};
  EXPECT_FALSE(Load(table));
  // glCreateShader is requested directly before the missing name, so its pointer shows that
  // members filled before the stop keep their value even though the load failed.
  EXPECT_NE(table.CreateShader, nullptr);
  EXPECT_EQ(table.ShaderSource, nullptr);
  EXPECT_EQ(table.CompileShader, nullptr);
  EXPECT_EQ(table.BlendFuncSeparate, nullptr);
}

}  // namespace
