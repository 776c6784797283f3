// Numeric ids of korvex's own resources, commands and controls.
// Plain #defines only: windres reads this file as well as the compiler.
#pragma once

// Menu, accelerators, toolbar and its bitmap, icon and document string.
#define IDR_MAINFRAME           128

// Dialog templates.
#define IDD_ABOUT               100
#define IDD_VISIBLE_STATUS      130

// Commands of the program's own (the standard ones are in FrameworkIds.h).
#define ID_FILE_IMPORT          32771
#define ID_VIEW_SHAPES          32772

// Controls.
#define IDC_SHAPE_CHECKLIST     200
#define IDC_LIST_PLACEHOLDER    1002
