/*
 * Builds the OCR strip: a check box and a languages box in one row with no margins. Both are
 * loaded from the settings store when the strip is built, and each change is saved back at once.
 * options() gathers their current state together with the strip's own cache for the next read.
 */
#include "ui/ocrcontrols.h"

#include "common/settings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

OcrControls::OcrControls(SettingsStore& settings, QWidget* parent) : QWidget(parent), m_settings(settings)
{
    setObjectName(u"OcrControls"_s);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    Check = new QCheckBox(u"Read scanned pages (OCR)"_s, this);
    Check->setObjectName(u"OcrCheck"_s);
    Check->setToolTip(u"PDFs without readable text get their names from their page pictures, read by "
                      u"Tesseract (Debian package tesseract-ocr). The files are never changed."_s);
    LanguagesLabel = new QLabel(u"Languages:"_s, this);
    Languages = new QLineEdit(this);
    Languages->setObjectName(u"OcrLanguages"_s);
    Languages->setPlaceholderText(u"automatic"_s);
    Languages->setToolTip(u"Tesseract languages joined by +, such as eng+deu; each needs its pack "
                          u"(tesseract-ocr-deu). Empty: English and the language of your system."_s);
    row->addWidget(Check, 1);
    row->addWidget(LanguagesLabel);
    row->addWidget(Languages, 1);

    // Only a stored "1" turns the box on, and a missing key reads as "0", so OCR starts off.
    Check->setChecked(m_settings.get(u"OCR"_s, u"0"_s) == u"1"_s);
    Languages->setText(m_settings.get(u"OCRLanguages"_s, QString()));
    // The handlers are connected after the stored values are loaded, so loading them writes
    // nothing back.
    connect(Check, &QCheckBox::toggled, this,
            [this](bool on) { m_settings.save(u"OCR"_s, on ? u"1"_s : u"0"_s); });
    connect(Languages, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_settings.save(u"OCRLanguages"_s, text); });
}

OcrOptions OcrControls::options()
{
    OcrOptions o;
    o.enabled = Check->isChecked();
    // Spaces around the list are dropped, so a box holding only spaces counts as empty and leaves
    // the choice automatic.
    o.languages = Languages->text().trimmed();
    o.cache = &m_cache;
    return o;
}
