// The check-list box on the real system list box (run under Wine): sorted
// insertion with the check state and item data kept with each item, the
// item height asked for while the list is created, the space bar and clicks
// on the check box, and what it draws.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/win/CCheckListBox.h"
#include "framework/win/HandleOwners.h"

namespace {

const DWORD kListStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP |
                         LBS_HASSTRINGS | LBS_OWNERDRAWFIXED | LBS_SORT;

// Delivers what the system queues for a key press: down, the character
// (if any), up.
void PressKey(HWND hwnd, UINT vk, char ch) {
    PostMessageA(hwnd, WM_KEYDOWN, vk, 1);
    if (ch) PostMessageA(hwnd, WM_CHAR, (WPARAM)(unsigned char)ch, 1);
    PostMessageA(hwnd, WM_KEYUP, vk, 0xC0000001);
}

void ClickAt(HWND hwnd, POINT pt) {
    PostMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(pt.x, pt.y));
    PostMessageA(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
}

POINT Centre(const RECT& r) {
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

int FontHeight(HWND hwnd) {
    WindowDC dc(hwnd);
    SelectGuard font(dc.Get(), reinterpret_cast<HFONT>(
                                   SendMessageA(hwnd, WM_GETFONT, 0, 0)));
    TEXTMETRICA tm = {};
    GetTextMetricsA(dc.Get(), &tm);
    return tm.tmHeight;
}

struct Item {
    std::string text;
    int check;
    DWORD_PTR data;
    bool operator==(const Item& o) const {
        return text == o.text && check == o.check && data == o.data;
    }
};

std::ostream& operator<<(std::ostream& os, const Item& item) {
    return os << "{\"" << item.text << "\", " << item.check << ", "
              << item.data << "}";
}

class CCheckListBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        RECT frame = {40, 40, 440, 360};
        ASSERT_TRUE(m_parent.CreateEx(0, nullptr, "check list host",
                                      WS_OVERLAPPEDWINDOW | WS_VISIBLE, frame,
                                      nullptr, 0));
        // 121 pixels high: no whole number of items of any likely height.
        RECT list = {10, 10, 210, 131};
        ASSERT_TRUE(m_list.Create(kListStyle, list, &m_parent, 200));
        Pump();
    }
    void TearDown() override {
        m_list.DestroyWindow();
        m_parent.DestroyWindow();
        Pump();
    }

    std::vector<Item> Items() { return ItemsOf(m_list); }
    static std::vector<Item> ItemsOf(const CCheckListBox& list) {
        std::vector<Item> items;
        for (int i = 0; i < list.GetCount(); ++i) {
            CString text;
            list.GetText(i, text);
            items.push_back({text.GetString(), list.GetCheck(i),
                             list.GetItemData(i)});
        }
        return items;
    }
    int Add(const char* text, int check, DWORD_PTR data) {
        int p = m_list.AddString(text);
        m_list.SetCheck(p, check);
        m_list.SetItemData(p, data);
        return p;
    }
    POINT BoxCentre(int index) {
        RECT box;
        EXPECT_TRUE(m_list.GetCheckBoxRect(index, &box));
        return Centre(box);
    }

    CWnd m_parent;
    CCheckListBox m_list;
};

TEST_F(CCheckListBoxTest, SortedInsertionKeepsCheckAndDataWithEachItem) {
    struct Add {
        const char* text;
        int check;
        DWORD_PTR data;
    };
    // Each later insertion shifts some of the earlier items down.
    const Add adds[] = {{"delta", 1, 40}, {"Bravo", 0, 20}, {"alpha", 1, 10},
                        {"charlie", 0, 30}, {"", 1, 50}, {"ALPHA2", 0, 11}};
    for (const Add& a : adds) {
        int p = this->Add(a.text, a.check, a.data);
        ASSERT_GE(p, 0) << a.text;
        CString at;
        m_list.GetText(p, at);
        EXPECT_STREQ(at.GetString(), a.text) << "AddString's position";
    }
    const std::vector<Item> expected = {
        {"", 1, 50},       {"alpha", 1, 10},  {"ALPHA2", 0, 11},
        {"Bravo", 0, 20},  {"charlie", 0, 30}, {"delta", 1, 40}};
    EXPECT_EQ(Items(), expected);
}

TEST_F(CCheckListBoxTest, ItemDataMessagesReachTheCallersData) {
    Add("b", 1, 7);
    Add("a", 0, 3);
    // Another program (or the system) asking the window directly sees the
    // caller's item data, not the list's own record.
    EXPECT_EQ(SendMessageA(m_list, LB_GETITEMDATA, 0, 0), 3);
    EXPECT_EQ(SendMessageA(m_list, LB_GETITEMDATA, 1, 0), 7);
    EXPECT_EQ(SendMessageA(m_list, LB_SETITEMDATA, 1, 99), 0);
    EXPECT_EQ(m_list.GetItemData(1), 99u);
    EXPECT_EQ(m_list.GetCheck(1), 1) << "setting the data keeps the tick";
    // -1: every item.
    EXPECT_EQ(m_list.SetItemData(-1, 5), 0);
    EXPECT_EQ(m_list.GetItemData(0), 5u);
    EXPECT_EQ(m_list.GetItemData(1), 5u);
    // Bad positions.
    EXPECT_EQ(m_list.SetItemData(2, 1), LB_ERR);
    EXPECT_EQ(SendMessageA(m_list, LB_GETITEMDATA, 2, 0), LB_ERR);
    EXPECT_EQ(m_list.SetCheck(2, 1), LB_ERR);
    EXPECT_EQ(m_list.SetCheck(-1, 1), LB_ERR);
    EXPECT_EQ(m_list.GetCheck(2), 0);
}

TEST_F(CCheckListBoxTest, DeletedItemsTakeTheirStateWithThem) {
    Add("a", 1, 1);
    Add("b", 0, 2);
    Add("c", 1, 3);
    ASSERT_EQ(m_list.DeleteString(0), 2);
    EXPECT_EQ(Items(), (std::vector<Item>{{"b", 0, 2}, {"c", 1, 3}}));
    m_list.ResetContent();
    EXPECT_EQ(m_list.GetCount(), 0);
    // New items start clear, with no data, wherever they land.
    m_list.AddString("z");
    m_list.AddString("y");
    EXPECT_EQ(Items(), (std::vector<Item>{{"y", 0, 0}, {"z", 0, 0}}));
    // Strings added by message, not through the class, get a state too.
    SendMessageA(m_list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("x"));
    EXPECT_EQ(m_list.SetCheck(0, 1), 0);
    EXPECT_EQ(Items(),
              (std::vector<Item>{{"x", 1, 0}, {"y", 0, 0}, {"z", 0, 0}}));
}

// A check list that answers the height question with a height of its own.
class CTallCheckListBox : public CCheckListBox {
public:
    static const UINT kTall = 23;
    void MeasureItem(LPMEASUREITEMSTRUCT mi) override {
        CCheckListBox::MeasureItem(mi);
        ownAnswer = mi->itemHeight;
        mi->itemHeight = kTall;
        ++questions;
    }
    int questions = 0;
    UINT ownAnswer = 0;
};

TEST_F(CCheckListBoxTest, ItemHeightIsAskedForWhileTheListIsCreated) {
    // No font is given: the list keeps its own default.
    EXPECT_EQ(SendMessageA(m_list, WM_GETFONT, 0, 0), 0);
    const int expected = std::max(FontHeight(m_list),
                                  CCheckListBox::kBoxSize + 2);
    EXPECT_EQ(m_list.GetItemHeight(0), expected);

    // The framework passes the parent's WM_MEASUREITEM back to the list
    // while the list is being created, before it sizes itself: it rounds
    // its height down to whole items of the answered height.
    CTallCheckListBox tall;
    RECT r = {220, 10, 380, 131};
    ASSERT_TRUE(tall.Create(kListStyle, r, &m_parent, 201));
    EXPECT_EQ(tall.questions, 1);
    EXPECT_EQ((int)tall.ownAnswer, expected);
    EXPECT_EQ(tall.GetItemHeight(0), (int)CTallCheckListBox::kTall);
    RECT client;
    tall.GetClientRect(&client);
    EXPECT_GT(client.bottom, 0);
    EXPECT_EQ(client.bottom % CTallCheckListBox::kTall, 0u)
        << "client height " << client.bottom;
}

// A parent outside the framework does not pass WM_MEASUREITEM on; the list
// still gets room for its check boxes.
TEST(CCheckListBoxPlainParent, ItemHeightFitsTheCheckBox) {
    HWND plain = CreateWindowExA(0, "STATIC", "plain parent",
                                 WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300,
                                 300, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(plain, nullptr);
    CWnd* parent = CWnd::FromHandle(plain);
    {
        CCheckListBox list;
        RECT r = {0, 0, 200, 200};
        ASSERT_TRUE(list.Create(kListStyle, r, parent, 201));
        EXPECT_EQ(list.GetItemHeight(0),
                  std::max(FontHeight(list), CCheckListBox::kBoxSize + 2));
        list.AddString("a");
        list.SetCheck(0, 1);
        EXPECT_EQ(list.GetCheck(0), 1);
    }
    DestroyWindow(plain);
    CWnd::DeleteTempMap();
    Pump();
}

TEST_F(CCheckListBoxTest, SpaceTogglesTheFocusedItemOnly) {
    Add(" spaced", 0, 0);
    Add("b", 1, 1);
    Add("c", 0, 2);
    m_list.SetFocus();
    m_list.SetCurSel(1);
    Pump();
    ASSERT_EQ(m_list.GetCaretIndex(), 1);

    PressKey(m_list, VK_SPACE, ' ');
    Pump();
    EXPECT_EQ(m_list.GetCheck(1), 0);
    EXPECT_EQ(m_list.GetCheck(0), 0);
    EXPECT_EQ(m_list.GetCheck(2), 0);
    // The space is not a search for " spaced": the focus stays.
    EXPECT_EQ(m_list.GetCaretIndex(), 1);
    EXPECT_EQ(m_list.GetCurSel(), 1);

    PressKey(m_list, VK_SPACE, ' ');
    Pump();
    EXPECT_EQ(m_list.GetCheck(1), 1);

    PressKey(m_list, VK_DOWN, 0);
    PressKey(m_list, VK_SPACE, ' ');
    Pump();
    EXPECT_EQ(m_list.GetCaretIndex(), 2);
    EXPECT_EQ(m_list.GetCheck(2), 1);
    EXPECT_EQ(m_list.GetCheck(1), 1);
}

TEST_F(CCheckListBoxTest, SpaceOnAnEmptyListDoesNothing) {
    m_list.SetFocus();
    PressKey(m_list, VK_SPACE, ' ');
    Pump();
    EXPECT_EQ(m_list.GetCount(), 0);
    EXPECT_EQ(m_list.GetCheck(0), 0);
}

TEST_F(CCheckListBoxTest, ClickOnTheCheckBoxTogglesAndSelects) {
    Add("a", 0, 0);
    Add("b", 1, 1);
    Add("c", 0, 2);

    ClickAt(m_list, BoxCentre(2));
    Pump();
    EXPECT_EQ(m_list.GetCheck(2), 1);
    EXPECT_EQ(m_list.GetCurSel(), 2);

    ClickAt(m_list, BoxCentre(1));
    Pump();
    EXPECT_EQ(m_list.GetCheck(1), 0);

    ClickAt(m_list, BoxCentre(2));
    Pump();
    EXPECT_EQ(m_list.GetCheck(2), 0);
    EXPECT_EQ(m_list.GetCheck(0), 0) << "other items keep theirs";
}

TEST_F(CCheckListBoxTest, ClickOnTheTextSelectsWithoutToggling) {
    Add("a", 0, 0);
    Add("b", 1, 1);
    RECT item;
    ASSERT_NE(m_list.GetItemRect(1, &item), LB_ERR);
    ClickAt(m_list, {item.right - 20, (item.top + item.bottom) / 2});
    // Below the last item: nothing to toggle.
    RECT client;
    m_list.GetClientRect(&client);
    ClickAt(m_list, {5, client.bottom - 2});
    Pump();
    EXPECT_EQ(m_list.GetCheck(0), 0);
    EXPECT_EQ(m_list.GetCheck(1), 1);
}

// What the list draws, rendered into a bitmap of its client area.
class CCheckListBoxDrawingTest : public CCheckListBoxTest {
protected:
    // The list's client area printed into a bitmap over a gray ground.
    class Picture {
    public:
        explicit Picture(const CCheckListBox& list) {
            RECT client;
            list.GetClientRect(&client);
            {
                WindowDC screen(list.m_hWnd);
                m_dc.Reset(CreateCompatibleDC(screen.Get()));
                m_bitmap.Reset(CreateCompatibleBitmap(screen.Get(), client.right,
                                                      client.bottom));
            }
            m_select = std::make_unique<SelectGuard>(m_dc.Get(), m_bitmap.Get());
            FillRect(m_dc.Get(), &client, (HBRUSH)GetStockObject(GRAY_BRUSH));
            SendMessageA(list.m_hWnd, WM_PRINTCLIENT, (WPARAM)m_dc.Get(),
                         PRF_CLIENT);
        }
        HDC dc() const { return m_dc.Get(); }

    private:
        OwnedDC m_dc;
        OwnedBitmap m_bitmap;
        std::unique_ptr<SelectGuard> m_select;  // ends before the bitmap
    };

    static int Count(HDC dc, const RECT& r, bool (*pred)(COLORREF)) {
        int n = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                if (pred(GetPixel(dc, x, y))) ++n;
        return n;
    }
    static bool Dark(COLORREF c) {
        return GetRValue(c) + GetGValue(c) + GetBValue(c) < 200;
    }
    RECT Inside(int index) {
        RECT box;
        EXPECT_TRUE(m_list.GetCheckBoxRect(index, &box));
        InflateRect(&box, -3, -3);  // inside the box's frame
        return box;
    }
    RECT TextArea(int index) {
        RECT item, box;
        m_list.GetItemRect(index, &item);
        m_list.GetCheckBoxRect(index, &box);
        item.left = box.right + CCheckListBox::kBoxMargin;
        return item;
    }
};

TEST_F(CCheckListBoxDrawingTest, TicksAndTextAreDrawnPerItem) {
    Add("ticked", 1, 0);
    Add("unticked", 0, 1);
    Add("", 1, 2);  // sorts first
    {
        Picture pic(m_list);
        // Item 0 is the empty name: a tick and no text.
        EXPECT_GT(Count(pic.dc(), Inside(0), Dark), 4) << "tick of the empty name";
        EXPECT_EQ(Count(pic.dc(), TextArea(0), Dark), 0);
        EXPECT_GT(Count(pic.dc(), Inside(1), Dark), 4) << "tick of \"ticked\"";
        EXPECT_GT(Count(pic.dc(), TextArea(1), Dark), 10) << "text of \"ticked\"";
        EXPECT_EQ(Count(pic.dc(), Inside(2), Dark), 0) << "\"unticked\" box";
        EXPECT_GT(Count(pic.dc(), TextArea(2), Dark), 10);
        // Nothing of the gray under the picture is left in an item.
        RECT item;
        m_list.GetItemRect(1, &item);
        EXPECT_EQ(Count(pic.dc(), item,
                        [](COLORREF c) { return c == RGB(128, 128, 128); }),
                  0);
    }
    m_list.SetCheck(1, 0);
    m_list.SetCheck(2, 1);
    Picture pic(m_list);
    EXPECT_EQ(Count(pic.dc(), Inside(1), Dark), 0);
    EXPECT_GT(Count(pic.dc(), Inside(2), Dark), 4);
}

TEST_F(CCheckListBoxDrawingTest, TheSelectedItemsTextIsHighlighted) {
    Add("a", 0, 0);
    Add("b", 0, 1);
    m_list.SetCurSel(1);
    Picture pic(m_list);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    auto isHighlight = [](COLORREF c) {
        return c == GetSysColor(COLOR_HIGHLIGHT);
    };
    ASSERT_NE(highlight, GetSysColor(COLOR_WINDOW));
    RECT text = TextArea(1);
    int area = (text.right - text.left) * (text.bottom - text.top);
    EXPECT_GT(Count(pic.dc(), text, isHighlight), area / 2);
    EXPECT_EQ(Count(pic.dc(), TextArea(0), isHighlight), 0);
    // The check box column stays in the window colour.
    RECT box;
    m_list.GetCheckBoxRect(1, &box);
    EXPECT_EQ(Count(pic.dc(), box, isHighlight), 0);
}

// ---- filling many items at once ------------------------------------------

// Random names of up to maxLength characters drawn from an alphabet.
std::vector<std::string> RandomNames(uint32_t seed, int count, int maxLength,
                                     const std::string& alphabet) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) {
        seed = seed * 1664525u + 1013904223u;
        std::string name;
        int length = (int)((seed >> 8) % uint32_t(maxLength + 1));
        for (int c = 0; c < length; ++c) {
            seed = seed * 1664525u + 1013904223u;
            name += alphabet[(seed >> 8) % alphabet.size()];
        }
        names.push_back(name);
    }
    return names;
}

std::string Bytes(int from, int to) {
    std::string bytes;
    for (int b = from; b <= to; ++b) bytes += (char)b;
    return bytes;
}

struct NameSet {
    std::string what;
    std::vector<std::string> names;
};

std::vector<NameSet> TrickyNameSets() {
    return {
        {"names that differ only in case",
         {"abc", "ABC", "Abc", "aBC", "abd", "ABD", "a", "A", "abC", "b"}},
        {"names that differ only in accents",
         {"e", "\xe9", "E", "\xc9", "\xe8", "\xea", "ea", "\xe9" "a", "eb",
          "resume", "r\xe9sum\xe9", "R\xe9sum\xe9", "RESUME", "cote",
          "c\xf4te", "cot\xe9", "c\xf4t\xe9", "\xe5", "a", "\xe4", "\xc5"}},
        {"names that differ only in punctuation",
         {"co-op", "coop", "co op", "co_op", "co'op", "-coop", "'coop",
          "coop-", "a.b", "a,b", "a!b", "a~b", "#1", "!", " ", "  ", "-", "--",
          "'", "ab", "a-b", "a--b", "a'b"}},
        {"letters that expand", {"ss", "\xdf", "SS", "ae", "\xe6", "\xc6", "AE",
                                 "oe", "\x9c", "OE", "\x8c", "s"}},
        {"duplicates", {"twin", "other", "twin", "twin", "TWIN", "other", "x",
                        "twin", "twin", "Twin", "x", "twin"}},
        {"empty names", {"", "b", "", "a", "", "", " ", ""}},
        {"digits", {"10", "9", "1", "01", "001", "a10", "a9", "a1", "A01"}},
        {"2,000 short names of few letters, many equal",
         RandomNames(7, 2000, 3, "aA\xe1-' b\xdf" "1")},
        {"2,000 names from the whole code page",
         RandomNames(11, 2000, 6, Bytes(1, 255))},
        {"20,000 names of one or two letters",
         RandomNames(13, 20000, 2, "aAbB")},
    };
}

// AddItems leaves the list as adding one item after the other does: the
// same texts in the same order, each with its check and data, and the same
// selection, focus and top item.
TEST_F(CCheckListBoxTest, AddItemsOrdersAsAddingOneByOneDoes) {
    for (const NameSet& set : TrickyNameSets()) {
        SCOPED_TRACE(set.what);
        std::vector<CCheckListBox::Item> items;
        for (size_t i = 0; i < set.names.size(); ++i)
            items.push_back({set.names[i].c_str(), (int)(i % 3 == 1), i});
        m_list.ResetContent();
        for (const CCheckListBox::Item& item : items)
            Add(item.text, item.check, item.data);

        CCheckListBox filled;
        RECT r = {220, 10, 380, 131};
        ASSERT_TRUE(filled.Create(kListStyle, r, &m_parent, 201));
        ASSERT_TRUE(filled.AddItems(items));
        EXPECT_EQ(ItemsOf(filled), Items());
        EXPECT_EQ(filled.GetCaretIndex(), m_list.GetCaretIndex());
        EXPECT_EQ(filled.GetCurSel(), m_list.GetCurSel());
        EXPECT_EQ(filled.GetTopIndex(), m_list.GetTopIndex());
        EXPECT_EQ(filled.GetStyle(), m_list.GetStyle());
        filled.DestroyWindow();
    }
}

TEST_F(CCheckListBoxTest, AddItemsKeepsTheGivenOrderInAnUnsortedList) {
    CCheckListBox plain;
    RECT r = {220, 10, 380, 131};
    ASSERT_TRUE(plain.Create(kListStyle & ~LBS_SORT, r, &m_parent, 201));
    ASSERT_TRUE(plain.AddItems({{"b", 1, 7}, {"a", 0, 8}, {"B", 1, 9}}));
    EXPECT_EQ(ItemsOf(plain),
              (std::vector<Item>{{"b", 1, 7}, {"a", 0, 8}, {"B", 1, 9}}));
    plain.DestroyWindow();
}

// A list that already holds items places the new ones among them, as
// AddString would.
TEST_F(CCheckListBoxTest, AddItemsToAFilledListPlacesThemAmongTheOthers) {
    Add("m", 1, 1);
    Add("c", 0, 2);
    ASSERT_TRUE(m_list.AddItems({{"z", 1, 3}, {"a", 0, 4}, {"m", 0, 5}}));
    EXPECT_EQ(Items(), (std::vector<Item>{{"a", 0, 4}, {"c", 0, 2},
                                          {"m", 0, 5}, {"m", 1, 1},
                                          {"z", 1, 3}}));
}

}  // namespace
