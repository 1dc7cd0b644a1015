#pragma once
#define IDR_MAIN_MENU 400
#define IDR_TRAY_MENU 401
#define IDM_ABOUT 410
#define IDM_EXIT 411
#define IDM_PARAMETERS 412
#define IDM_DISCONNECT 413
#define IDM_OPEN_WINDOW 414
#define IDM_AGENTS 415
#define IDC_LOG 420
#define IDC_STATUS 421
// Positions of the top-level items in the main menu.
#define MENU_POS_PARAMETERS 1
#define MENU_POS_CONNECTION 2
