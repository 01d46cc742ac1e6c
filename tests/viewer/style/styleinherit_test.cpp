// Style inheritance stays linear in the style file: a base named twice, or
// reached along two roads, adds its entries once, and a chain of bases
// deeper than real style files use is refused instead of copying every list
// at every level.
#include "viewer/style/style.h"
#include "viewer/style/styleparser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StyleInheritance : public testing::Test {
protected:
    void TearDown() override { clearStyles(); }
    std::string parse(const std::string& text) {
        clearStyles();
        CString error;
        if (parseStyles(text.data(), static_cast<long long>(text.size()), "t.set", error))
            return "";
        return static_cast<const char*>(error);
    }
};

TEST_F(StyleInheritance, ABaseNamedTwiceOrReachedTwiceAddsItsEntriesOnce) {
    // Each level names the one below twice: without the rule the lists
    // double at every level (2^26 words here).
    std::string text = "Style S0 () {\nRESERVED\n=> alpha\n=> beta\nOPENCOMMENT\n=> /*\n}\n";
    for (int i = 1; i <= 26; ++i)
        text += "Style S" + std::to_string(i) + " () S" + std::to_string(i - 1) + " S" +
                std::to_string(i - 1) + " {\n}\n";
    // A diamond: D reaches S0 through both L and R.
    text += "Style L () S0 {\nRESERVED\n=> left\n}\nStyle R () S0 {\nRESERVED\n=> right\n}\n"
            "Style D (.d) L R {\n}\n";
    ASSERT_EQ(parse(text), "");
    const Style* top = findStyleByName("S26");
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->reserved.size(), 2u);
    EXPECT_EQ(top->openComment.size(), 1u);
    const Style* d = findStyleByName("D");
    ASSERT_NE(d, nullptr);
    ASSERT_EQ(d->reserved.size(), 4u);
    EXPECT_EQ(d->openComment.size(), 1u);
}

TEST_F(StyleInheritance, AChainOfBasesDeeperThan64LevelsIsRefused) {
    auto chain = [](int levels) {
        std::string text = "Style S0 () {\nRESERVED\n=> w0\n}\n";
        for (int i = 1; i <= levels; ++i)
            text += "Style S" + std::to_string(i) + " () S" + std::to_string(i - 1) +
                    " {\nRESERVED\n=> w" + std::to_string(i) + "\n}\n";
        return text;
    };
    ASSERT_EQ(parse(chain(64)), "");
    EXPECT_EQ(findStyleByName("S64")->reserved.size(), 65u);
    const int line = 4 * 65 + 1; // the line of "Style S65"
    EXPECT_EQ(parse(chain(10000)), "t.set(" + std::to_string(line) +
                                       "): style 'S65' has more than 64 levels of base styles\n");
}

} // namespace
