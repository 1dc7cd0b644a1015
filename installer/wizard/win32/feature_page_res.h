#pragma once
// Resource ids of the feature page and its two choice menus. Card items
// take consecutive ids from their base, one per card position.
#define IDD_FEATURE_PAGE 1300
#define IDC_FEATURE_USER_LABEL 1301
#define IDC_FEATURE_USERS 1302
#define IDC_FEATURE_LABEL 1303
#define IDC_FEATURE_TREE 1304
#define IDC_FEATURE_SHARE 1305

#define IDM_FILE_INSTALL 1320
#define IDM_FILE_TO_PALM 1321
#define IDM_FILE_DO_NOT_INSTALL 1322
#define IDM_GROUP_INSTALL_ALL 1330
#define IDM_GROUP_TO_PALM 1331
#define IDM_GROUP_DO_NOT_INSTALL 1332
#define IDM_FILE_CARD 1400
#define IDM_GROUP_CARD 1500
#define IDM_CARD_LIMIT 100
