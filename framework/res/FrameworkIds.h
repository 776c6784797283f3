// Numeric ids shared by the framework's code and every resource script:
// standard commands, standard window ids, bar styles and the framework's
// own strings. Plain #defines only, so that windres can read this file too.
#pragma once

// ---- standard commands -------------------------------------------------
#define ID_SEPARATOR            0
// Command ids must fit in 16 bits, because WM_COMMAND carries the id in the low word of wParam.
#define ID_FILE_NEW             0xE100
#define ID_FILE_OPEN            0xE101
#define ID_FILE_CLOSE           0xE102
#define ID_FILE_SAVE            0xE103
#define ID_FILE_SAVE_AS         0xE104
#define ID_FILE_PAGE_SETUP      0xE105
#define ID_FILE_PRINT_SETUP     0xE106
#define ID_FILE_PRINT           0xE107
#define ID_FILE_PRINT_DIRECT    0xE108
#define ID_FILE_PRINT_PREVIEW   0xE109
// The recent-file ids are one unbroken run of sixteen, 0xE110 to 0xE11F, so an entry's index is
// its id minus ID_FILE_MRU_FILE1: 0xE113 - 0xE110 = 3, the fourth file. The unnamed values 0xE114
// to 0xE11E belong to the run too and must not be reused for other commands.
#define ID_FILE_MRU_FILE1       0xE110
#define ID_FILE_MRU_FILE2       0xE111
#define ID_FILE_MRU_FILE3       0xE112
#define ID_FILE_MRU_FILE4       0xE113
#define ID_FILE_MRU_FILE16      0xE11F
#define ID_EDIT_COPY            0xE122
#define ID_EDIT_CUT             0xE123
#define ID_EDIT_PASTE           0xE125
#define ID_EDIT_UNDO            0xE12B
#define ID_APP_ABOUT            0xE140
#define ID_APP_EXIT             0xE141
#define ID_NEXT_PANE            0xE150
#define ID_PREV_PANE            0xE151
// The two view commands have the same numbers as AFX_IDW_TOOLBAR and AFX_IDW_STATUS_BAR, so one
// value can name both the command and its bar. Change a pair together.
#define ID_VIEW_TOOLBAR         0xE800
#define ID_VIEW_STATUS_BAR      0xE801

// ---- print preview toolbar commands -------------------------------------
#define AFX_ID_PREVIEW_CLOSE    0xE300
#define AFX_ID_PREVIEW_NUMPAGE  0xE301
#define AFX_ID_PREVIEW_NEXT     0xE302
#define AFX_ID_PREVIEW_PREV     0xE303
#define AFX_ID_PREVIEW_PRINT    0xE304
#define AFX_ID_PREVIEW_ZOOMIN   0xE305
#define AFX_ID_PREVIEW_ZOOMOUT  0xE306

// ---- status bar indicators ---------------------------------------------
#define ID_INDICATOR_CAPS       0xE701
#define ID_INDICATOR_NUM        0xE702
#define ID_INDICATOR_SCRL       0xE703

// ---- standard child window ids -----------------------------------------
#define AFX_IDW_TOOLBAR         0xE800
#define AFX_IDW_STATUS_BAR      0xE801
#define AFX_IDW_PREVIEW_BAR     0xE802
// The dock bars run in the order top, left, right, bottom, float, so an id minus
// AFX_IDW_DOCKBAR_TOP is 0 to 4; the right one gives 0xE81D - 0xE81B = 2. The CBRS_ALIGN_* bits
// put left before top, so going from one to the other takes a mapping, not a shift.
#define AFX_IDW_DOCKBAR_TOP     0xE81B
#define AFX_IDW_DOCKBAR_LEFT    0xE81C
#define AFX_IDW_DOCKBAR_RIGHT   0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM  0xE81E
#define AFX_IDW_DOCKBAR_FLOAT   0xE81F
#define AFX_IDW_PANE_FIRST      0xE900

// ---- control bar styles ------------------------------------------------
#define CBRS_ALIGN_LEFT         0x1000L
// Each edge has one bit in bits 12 to 15, and its border bit lies four places lower:
// CBRS_ALIGN_TOP >> 4 is 0x0200, CBRS_BORDER_TOP. The bar styles stay within the low 16 bits,
// clear of the general WS_* styles in the high word.
#define CBRS_ALIGN_TOP          0x2000L
#define CBRS_ALIGN_RIGHT        0x4000L
#define CBRS_ALIGN_BOTTOM       0x8000L
// All four alignment bits, usable as "any edge" and as the mask that isolates the alignment part
// of a style.
#define CBRS_ALIGN_ANY          0xF000L
#define CBRS_BORDER_LEFT        0x0100L
#define CBRS_BORDER_TOP         0x0200L
#define CBRS_BORDER_RIGHT       0x0400L
#define CBRS_BORDER_BOTTOM      0x0800L
#define CBRS_BORDER_ANY         0x0F00L
#define CBRS_TOOLTIPS           0x0010L
#define CBRS_FLYBY              0x0020L
#define CBRS_FLOAT_MULTI        0x0040L
#define CBRS_BORDER_3D          0x0080L
#define CBRS_HIDE_INPLACE       0x0008L
#define CBRS_SIZE_DYNAMIC       0x0004L
#define CBRS_SIZE_FIXED         0x0002L
#define CBRS_FLOATING           0x0001L
// Being zero, this can't be tested with &; compare style & CBRS_ALIGN_ANY with 0 instead.
#define CBRS_NOALIGN            0x00000000L
// Each of these four pairs an edge with the border on the opposite side, which faces the frame's
// inside: 0x1000 | 0x0400 = 0x1400 for a bar on the left.
#define CBRS_LEFT               (CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT)
#define CBRS_TOP                (CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM)
#define CBRS_RIGHT              (CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT)
#define CBRS_BOTTOM             (CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP)

// ---- strings the program supplies --------------------------------------
#define AFX_IDS_APP_TITLE       0xE000
#define AFX_IDS_IDLEMESSAGE     0xE001
#define AFX_IDS_SCFIRST         0xEF00
#define AFX_IDS_SCSIZE          0xEF00
// The range is inclusive: 0xEF13 - 0xEF00 + 1 = 20 ids, of which AFX_IDS_SCSIZE is the first.
#define AFX_IDS_SCLAST          0xEF13
#define AFX_IDS_PREVIEW_CLOSE   0xF005

// ---- strings the framework supplies (framework/res) --------------------
#define AFX_IDS_UNTITLED            0xF003
#define AFX_IDS_ALLFILTER           0xF004
// The numbering skips 0xF005 because AFX_IDS_PREVIEW_CLOSE, which the program supplies, already
// holds it.
#define AFX_IDS_OPENFILE            0xF006
#define AFX_IDS_SAVEFILE            0xF007
#define AFX_IDS_ONEPAGE             0xF008
#define AFX_IDS_TWOPAGE             0xF009
#define AFX_IDS_PREVIEWPAGEDESC     0xF00A
#define AFX_IDS_PRINTONPORT         0xF00B
#define AFX_IDS_PRINTTOFILE         0xF00C
#define AFX_IDS_PRINTPAGENUM        0xF00D
#define AFX_IDS_PRINTDEFAULT        0xF00E

#define AFX_IDP_FAILED_TO_CREATE_DOC    0xF100
#define AFX_IDP_ASK_TO_SAVE             0xF101
#define AFX_IDP_FAILED_TO_OPEN_DOC      0xF102
#define AFX_IDP_FAILED_TO_SAVE_DOC      0xF103
#define AFX_IDP_COMMAND_FAILURE         0xF104
#define AFX_IDP_FAILED_MEMORY_ALLOC     0xF105
#define AFX_IDP_FAILED_TO_START_PRINT   0xF106
#define AFX_IDP_NO_PRINTER              0xF107
#define AFX_IDP_UNREG_DONE              0xF108
#define AFX_IDP_ARCH_ENDOFFILE          0xF110
#define AFX_IDP_ARCH_BADFORMAT          0xF111
#define AFX_IDP_ARCH_GENERIC            0xF112
// The file messages fill 0xF120 to 0xF12F without a gap, so a new one needs a number outside this
// block.
#define AFX_IDP_FILE_GENERIC            0xF120
#define AFX_IDP_FILE_NOT_FOUND          0xF121
#define AFX_IDP_FILE_BAD_PATH           0xF122
#define AFX_IDP_FILE_TOO_MANY_OPEN      0xF123
#define AFX_IDP_FILE_ACCESS_DENIED      0xF124
#define AFX_IDP_FILE_INVALID            0xF125
#define AFX_IDP_FILE_REMOVE_CURRENT     0xF126
#define AFX_IDP_FILE_DIR_FULL           0xF127
#define AFX_IDP_FILE_BAD_SEEK           0xF128
#define AFX_IDP_FILE_HARD_IO            0xF129
#define AFX_IDP_FILE_SHARING            0xF12A
#define AFX_IDP_FILE_LOCKING            0xF12B
#define AFX_IDP_FILE_DISKFULL           0xF12C
#define AFX_IDP_FILE_EOF                0xF12D
#define AFX_IDP_FILE_SAVE_IN_PLACE      0xF12E
#define AFX_IDP_FILE_SAVE_KEEP_IN_PLACE 0xF12F

// The preview toolbar's dialog-bar template and the preview cursor.
#define AFX_IDD_PREVIEW_TOOLBAR     30721

// The printing dialog shown while a job is sent to the printer, and its
// lines: the document's title, the printer and its port, the page.
#define AFX_IDD_PRINTDLG            30722
#define AFX_IDC_PRINT_DOCNAME       0xE010
#define AFX_IDC_PRINT_PRINTERNAME   0xE011
#define AFX_IDC_PRINT_PORTNAME      0xE012
#define AFX_IDC_PRINT_PAGENUM       0xE013
