#pragma once
// Resource ids of the shortcut folder page.
#define IDD_SHORTCUT_PAGE 1700
#define IDC_SHORTCUT_LABEL 1701
#define IDC_SHORTCUT_EDIT 1702
#define IDC_SHORTCUT_LIST 1703
