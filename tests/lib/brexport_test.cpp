// What the shared library shows of the text core: its interface, and none of
// the helpers behind it. Looked up by their mangled names in the built
// libbrelib10.so itself (the tests link the static archive).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>

namespace {

struct Symbol {
    const char* mangled;
    const char* shown; // for the failure message
    bool exported;
};

const Symbol symbols[] = {
    {"_ZN7CStringC1EPKc", "CString::CString(const char*)", true},
    {"_Z7sformatPKcz", "sformat", true},
    {"_ZN10SubCStringaSERK7CString", "SubCString::operator=", true},
    {"_ZN6RegExp7compileEPKcPcS2_i", "RegExp::compile", true},
    {"_ZN6RegExp4stepEPKcS1_", "RegExp::step", true},
    {"_ZN6RegExp7advanceEPKcS1_", "RegExp::advance", true},
    {"_ZN6RegExp8re_errorE", "RegExp::re_error", true},
    {"_ZN16SearchExpressionC1EPKcm", "SearchExpression::SearchExpression", true},
    {"_Z7strsrchPKcRK16SearchExpression", "strsrch", true},
    {"_Z7strstriPKcS0_", "strstri", true},
    {"_Z7strchriPKci", "strchri", true},
    {"_Z8strrchriPKci", "strrchri", true},
    {"_Z6getoptRiPPcP6option", "getopt", true},
    {"_Z13getRCSVersionPKc", "getRCSVersion", true},
    {"_Z9_MemCheckv", "_MemCheck", true},
    {"_Z7_FailIfmPKcS0_l", "_FailIf", true},
    {"_ZN6tracer3logEPKcz", "tracer::log", true},
    {"_ZN9callStack4dumpEv", "callStack::dump", true},
    // Private helpers of the classes, and the test seams, which only the tests
    // define.
    {"_ZN6RegExp5adoptERKS_", "RegExp::adopt", false},
    {"_ZN6RegExp10compileOwnEPKc", "RegExp::compileOwn", false},
    {"_ZN16SearchExpression7prepareEPKc", "SearchExpression::prepare", false},
    {"_Z12sysHeapCheckv", "sysHeapCheck", false},
    {"_Z19sysReplaceHeapCheckPFivE", "sysReplaceHeapCheck", false},
    {"_Z16sysInjectFailure7SysCallii", "sysInjectFailure", false},
    {"_Z16sysClearFailuresv", "sysClearFailures", false},
    // The rest of the interface: paths, listings and dates.
    {"_Z10systemDatev", "systemDate", true},
    {"_Z14FileExp2RegExpRK7CString", "FileExp2RegExp", true},
};

TEST(SharedLibrary, ExportsTheTextCoreInterfaceAndNoHelpers) {
    const std::string path = std::string(VIS_BUILD_DIR) + "/lib/libbrelib10.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const Symbol& s : symbols) {
        SCOPED_TRACE(s.shown);
        EXPECT_EQ(dlsym(library, s.mangled) != nullptr, s.exported);
    }
    dlclose(library);
}

} // namespace
