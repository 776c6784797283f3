// The two test builds of the resources each lack exactly one resource, so a
// start-up failure test linked with one of them fails for that reason alone.
// KORVEX_VARIANT_WITHOUT names what this executable's script left out.
#include <windows.h>

#include "framework/res/FrameworkIds.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

enum class Part { ToolbarBitmap, Toolbar, Menu, Accelerators, Icon, IndicatorCaps, IndicatorNum, IndicatorScrl };

struct PartCheck {
    Part part;
    const char* name;
};

const PartCheck kParts[] = {
    {Part::ToolbarBitmap, "toolbar bitmap"}, {Part::Toolbar, "toolbar"}, {Part::Menu, "menu"},
    {Part::Accelerators, "accelerators"}, {Part::Icon, "icon"}, {Part::IndicatorCaps, "CAP"},
    {Part::IndicatorNum, "NUM"}, {Part::IndicatorScrl, "SCRL"},
};

bool HasResource(LPCSTR type)
{
    return FindResourceA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDR_MAINFRAME), type) != nullptr;
}

bool HasString(UINT id)
{
    char text[64];
    return LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof text) > 0;
}

bool IsPresent(Part part)
{
    switch (part) {
    case Part::ToolbarBitmap: return HasResource(RT_BITMAP);
    case Part::Toolbar: return HasResource(MAKEINTRESOURCEA(241));
    case Part::Menu: return HasResource(RT_MENU);
    case Part::Accelerators: return HasResource(RT_ACCELERATOR);
    case Part::Icon: return HasResource(RT_GROUP_ICON);
    case Part::IndicatorCaps: return HasString(ID_INDICATOR_CAPS);
    case Part::IndicatorNum: return HasString(ID_INDICATOR_NUM);
    case Part::IndicatorScrl: return HasString(ID_INDICATOR_SCRL);
    }
    return false;
}

TEST(ResourceVariant, LacksExactlyTheNamedResource)
{
    for (const PartCheck& check : kParts) {
        SCOPED_TRACE(check.name);
        bool leftOut = std::strcmp(check.name, KORVEX_VARIANT_WITHOUT) == 0;
        EXPECT_EQ(!leftOut, IsPresent(check.part));
    }
}

}  // namespace
