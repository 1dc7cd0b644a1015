#pragma once
// Resource ids of the installation folder page.
#define IDD_FOLDER_PAGE 1200
#define IDC_FOLDER_PICTURE 1201
#define IDC_FOLDER_INSTALL_TO 1202
#define IDC_FOLDER_LABEL 1203
#define IDC_FOLDER_CHANGE 1204
#define IDC_FOLDER_EDIT 1205
#define IDC_FOLDER_BROWSE 1206
