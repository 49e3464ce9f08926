// Resource names and ids of the desktop program, shared by the resource script, the shell and the
// Win32 tests. Ids are banded by kind: menu commands IDM_ (2xx File, 9xx Option), dialog controls IDC_.
#pragma once

// Resource names. The window class names its menu and icon "MyApp"; names match without regard to case.
#define RES_MYAPP "MYAPP"
#define RES_INFOBOX "INFOBOX"
#define RES_ABOUTBOX "ABOUTBOX"

// File menu.
#define IDM_CONVERT 201
#define IDM_VIEW 202
#define IDM_EXIT 203

// Option menu.
#define IDM_BGCOLOR 900
#define IDM_VERSION 901

// Progress dialog "INFOBOX": the counter; its button is IDCANCEL.
#define IDC_COUNTER 450
