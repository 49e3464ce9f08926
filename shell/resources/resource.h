// Resource names and ids of the desktop program, shared by the resource script, the shell and
// the Win32 tests. Ids are banded by kind: menu commands IDM_ (2xx File, 9xx Option), controls
// IDC_ (4xx).
#pragma once

// The dialog templates. The window class names its menu and icon "MyApp" (shell/ShellTexts.h);
// resource names match without regard to case.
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
