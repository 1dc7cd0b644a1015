#pragma once
// Resource ids of the message page (pre- and post-installation messages).
#define IDD_MESSAGE_PAGE 1100
#define IDC_MESSAGE_VIEWER 1101
#define IDC_MESSAGE_ACCEPT 1102
#define IDC_MESSAGE_DECLINE 1103
