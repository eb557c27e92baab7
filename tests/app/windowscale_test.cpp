// The main window at the user's scale: the pool's rows grow with it.

#include "EditorFixture.h"

#include "box/ClipBoardView.h"

namespace {

using rmtest::EditorFixture;

class WindowScale : public EditorFixture {
protected:
    void TearDown() override
    {
        if (mt)
            mt->applyScale(0, false);
        EditorFixture::TearDown();
    }
};

TEST_F(WindowScale, ThePoolsRowsAreTwentyPixelsTimesTheScale)
{
    startEditor();
    struct Case {
        int mode;
        int rowHeight;
    };
    // 125 %, 150 % and 200 %, then 100 % again.
    for (const Case c : {Case{1, 25}, Case{2, 30}, Case{4, 40}, Case{0, 20}}) {
        ASSERT_TRUE(mt->applyScale(c.mode, false)) << c.mode;
        settle();
        EXPECT_EQ(mt->clipBoardView()->lineHeight(), c.rowHeight) << "scale step " << c.mode;
    }
}

} // namespace
