/* Terrain Maker's window: the dialog and its controls, by the numbers its resource script
   (maker_window.rc) and its code give them, and that tests drive it by. Plain C, for windres. */
#pragma once

#define IDD_MAKER 100

#define IDC_WIDTH 1001
#define IDC_LAYOUT 1002
#define IDC_TEXTURE 1003
#define IDC_BROWSE_TEXTURE 1004
#define IDC_BASE 1005
#define IDC_BROWSE_BASE 1006
#define IDC_TILEABLE 1007
#define IDC_BROWSE_TILEABLE 1008
#define IDC_FOLDER 1009
#define IDC_DOCUMENT_SIZE 1010
#define IDC_SAVE 1011
#define IDC_PROGRESS 1012
#define IDC_CANCEL 1013
#define IDC_VERDICT 1014
#define IDC_PICTURE 1015
#define IDC_FILES 1016
#define IDC_SAVE_PICTURE 1017
#define IDC_CLOSE 1018
