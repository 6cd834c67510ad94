#pragma once

#include "engine/tools/ocr.h"
#include "engine/tools/ocrcache.h"

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class SettingsStore;

// The strip under the progress bar that switches OCR on for scanned PDFs and names its
// languages. Both are kept in the settings store ("OCR", "OCRLanguages"), written as they change.
class OcrControls : public QWidget
{
public:
    OcrControls(SettingsStore& settings, QWidget* parent);

    // What the next preview reads with: on or off, the languages (empty: the automatic choice)
    // and the window's cache.
    OcrOptions options();

    QCheckBox* Check = nullptr;
    QLabel* LanguagesLabel = nullptr;
    QLineEdit* Languages = nullptr;

private:
    SettingsStore& m_settings;
    OcrCache m_cache;
};
