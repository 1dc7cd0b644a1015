#pragma once
// Resource ids of the user selection page.
#define IDD_USERS_PAGE 1600
#define IDC_USERS_PICTURE 1601
#define IDC_USERS_LABEL 1602
#define IDC_USERS_LIST 1603
