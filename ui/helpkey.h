#pragma once

class DesktopShell;
class QWidget;

// F1: the help pages in the desktop's browser, or, when nothing can open them, a box with the
// path of the start page to copy.
void OpenHelpPages(DesktopShell& shell);
