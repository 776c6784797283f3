// The compiled dialog templates, field by field, and the About box as the
// dialog manager builds it from its template.
#include "tests/win/resources/DialogTemplateReader.h"

#include "framework/res/FrameworkIds.h"
#include "res/resource.h"

#include <gtest/gtest.h>

namespace {

// Predefined window classes, stored in a template as ordinals behind the 0xFFFF marker. A class
// given by name would be read as a text and compare unequal.
const uint16_t kButtonClass = 0x0080;
const uint16_t kStaticClass = 0x0082;
const uint16_t kNoId = 0xFFFF;

struct ExpectedItem {
    uint16_t windowClass;
    TemplateName text;
    uint16_t id;
    uint32_t style;
    int16_t x, y, cx, cy;
};

// Has no x and y, because the test expects 0 for both in each dialog.
struct ExpectedDialog {
    WORD resourceId;
    const char* caption;
    uint32_t style;
    int16_t cx, cy;
    std::vector<ExpectedItem> items;
};

const std::vector<ExpectedDialog>& ExpectedDialogs()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<ExpectedDialog> dialogs = {
        {IDD_ABOUT, "About korvex", 0x80C800C0, 217, 55, {
            {kStaticClass, TemplateName::Ordinal(IDR_MAINFRAME), kNoId, 0x50000003, 11, 17, 20, 20},
            {kStaticClass, TemplateName::Text("korvex Version 1.0"), kNoId, 0x50020080, 40, 10, 119, 8},
            {kStaticClass, TemplateName::Text("Copyright (C) 2026"), kNoId, 0x50020000, 40, 25, 119, 8},
            {kButtonClass, TemplateName::Text("OK"), IDOK, 0x50030001, 178, 7, 32, 14},
        }},
        {IDD_VISIBLE_STATUS, "Visible Status", 0x80C800C0, 230, 134, {
            {kButtonClass, TemplateName::Text("OK"), IDOK, 0x50010001, 173, 7, 50, 14},
            {kButtonClass, TemplateName::Text("Cancel"), IDCANCEL, 0x50010000, 173, 24, 50, 14},
            {kStaticClass, TemplateName::Text("Place holder for listbox"), IDC_LIST_PLACEHOLDER,
             0x50020000, 7, 7, 151, 120},
        }},
    };
    return dialogs;
}

std::string Hex(uint32_t value)
{
    // "0x" plus eight digits and the terminator take 11 characters, so 16 are enough.
    char text[16];
    snprintf(text, sizeof text, "0x%08lX", static_cast<unsigned long>(value));
    return text;
}

void ExpectItem(const ExpectedItem& expected, const DialogItem& actual)
{
    EXPECT_EQ(TemplateName::Ordinal(expected.windowClass), actual.windowClass);
    EXPECT_EQ(expected.text, actual.text);
    EXPECT_EQ(expected.id, actual.id);
    // Styles are compared as hex text so that a failure prints the bits in readable form instead
    // of as decimal numbers.
    EXPECT_EQ(Hex(expected.style), Hex(actual.style));
    EXPECT_EQ(0u, actual.exStyle);
    EXPECT_EQ(expected.x, actual.x);
    EXPECT_EQ(expected.y, actual.y);
    EXPECT_EQ(expected.cx, actual.cx);
    EXPECT_EQ(expected.cy, actual.cy);
    EXPECT_EQ(0, actual.creationDataSize);
}

TEST(DialogTemplate, EveryFieldOfEveryDialogIsAsDesigned)
{
    for (const ExpectedDialog& expected : ExpectedDialogs()) {
        SCOPED_TRACE(std::string("dialog ") + std::to_string(expected.resourceId) + " " + expected.caption);
        DialogTemplate actual;
        std::string error;
        // A template that cannot be read ends the whole test, so the dialogs after it are not
        // checked in that run.
        ASSERT_TRUE(DialogTemplateReader::Read(GetModuleHandleA(nullptr), expected.resourceId, actual, error))
            << error;
        EXPECT_EQ(Hex(expected.style), Hex(actual.style));
        EXPECT_EQ(0u, actual.exStyle);
        EXPECT_EQ(0, actual.x);
        EXPECT_EQ(0, actual.y);
        EXPECT_EQ(expected.cx, actual.cx);
        EXPECT_EQ(expected.cy, actual.cy);
        // An absent menu or class is a single 0 word, which the reader returns as an empty text,
        // not as ordinal 0.
        EXPECT_EQ(TemplateName::Text(""), actual.menu);
        EXPECT_EQ(TemplateName::Text(""), actual.windowClass);
        EXPECT_EQ(expected.caption, actual.caption);
        EXPECT_TRUE(actual.hasFont);
        EXPECT_EQ(8, actual.pointSize);
        EXPECT_EQ("MS Sans Serif", actual.faceName);
        // Must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(expected.items.size(), actual.items.size());
        for (size_t i = 0; i < expected.items.size(); ++i) {
            SCOPED_TRACE("control " + std::to_string(i + 1));
            ExpectItem(expected.items[i], actual.items[i]);
        }
    }
}

TEST(DialogTemplate, PreviewToolbarHasItsButtonsInOrder)
{
    // The names and ids are checked by position, so swapping two buttons in the template fails
    // even if both are still there.
    struct Button { const char* text; uint16_t id; };
    const Button buttons[] = {
        {"&Print...", AFX_ID_PREVIEW_PRINT}, {"&Next Page", AFX_ID_PREVIEW_NEXT},
        {"Pre&v Page", AFX_ID_PREVIEW_PREV}, {"&Two Page", AFX_ID_PREVIEW_NUMPAGE},
        {"Zoom &In", AFX_ID_PREVIEW_ZOOMIN}, {"Zoom &Out", AFX_ID_PREVIEW_ZOOMOUT},
        {"&Close", AFX_ID_PREVIEW_CLOSE},
    };
    DialogTemplate bar;
    std::string error;
    ASSERT_TRUE(DialogTemplateReader::Read(GetModuleHandleA(nullptr), AFX_IDD_PREVIEW_TOOLBAR, bar, error))
        << error;
    // The mask leaves out the other style bits: the bar has to be a child window, with neither
    // WS_POPUP nor a part of WS_CAPTION.
    EXPECT_EQ(static_cast<uint32_t>(WS_CHILD), bar.style & (WS_CHILD | WS_POPUP | WS_CAPTION));
    ASSERT_EQ(std::size(buttons), bar.items.size());
    for (size_t i = 0; i < bar.items.size(); ++i) {
        SCOPED_TRACE(buttons[i].text);
        EXPECT_EQ(TemplateName::Ordinal(kButtonClass), bar.items[i].windowClass);
        EXPECT_EQ(TemplateName::Text(buttons[i].text), bar.items[i].text);
        EXPECT_EQ(buttons[i].id, bar.items[i].id);
        // BS_PUSHBUTTON is 0, so it adds no bit itself; the exact comparison is what rules out a
        // default button, whose type is 1.
        EXPECT_EQ(static_cast<uint32_t>(WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON), bar.items[i].style);
    }
}

// FALSE leaves each message to the dialog manager's default handling, so what the test sees comes
// from the template alone.
INT_PTR CALLBACK PassiveDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

std::string WindowText(HWND window)
{
    // Starts as an empty string, so a window without text gives "".
    char text[256] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// The dialog manager resolves the icon ordinal against the module and
// creates every control; a wrong class or a dangling icon id shows here.
TEST(DialogTemplate, AboutBoxBuildsWithItsIconAndButton)
{
    HMODULE module = GetModuleHandleA(nullptr);
    // Creates a modeless dialog, which returns at once without a message loop of its own. It
    // therefore has to be ended with DestroyWindow, not EndDialog.
    HWND about = CreateDialogParamA(module, MAKEINTRESOURCEA(IDD_ABOUT), nullptr, PassiveDialogProc, 0);
    ASSERT_NE(nullptr, about) << "error " << GetLastError();
    EXPECT_EQ("About korvex", WindowText(about));

    HWND ok = GetDlgItem(about, IDOK);
    ASSERT_NE(nullptr, ok);
    EXPECT_EQ("OK", WindowText(ok));
    // The low four bits hold the button type; the rest of the style, such as WS_TABSTOP, is masked
    // away.
    EXPECT_EQ(static_cast<LONG>(BS_DEFPUSHBUTTON), GetWindowLongA(ok, GWL_STYLE) & 0x0F);

    // The three static controls share the id 0xFFFF, so GetDlgItem could not tell them apart. The
    // first child is the first control in the template, which is the icon.
    HWND icon = GetWindow(about, GW_CHILD);
    ASSERT_NE(nullptr, icon);
    // The control can exist without its picture, so its icon handle is asked for separately.
    EXPECT_NE(nullptr, reinterpret_cast<HICON>(SendMessageA(icon, STM_GETICON, 0, 0)))
        << "the first control shows no icon";
    DestroyWindow(about);
}

}  // namespace
