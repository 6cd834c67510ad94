/*
 * Makes the duplicate-numbering check box, restores its checked state from the settings store and
 * writes every toggle straight back to the store.
 */
#include "ui/duplicatenumbering.h"

#include "common/settings.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

DuplicateNumbering::DuplicateNumbering(QWidget* parent, SettingsStore& settings)
    : QObject(parent), m_box(new QCheckBox(u"Number same names (2), (3) \u2026"_s, parent)), m_settings(settings)
{
    m_box->setObjectName(u"Check1"_s);
    m_box->setToolTip(u"A file whose new name is held already, or taken by a file above it in the list, gets "
                      u"\" (2)\", \" (3)\" \u2026 before \".pdf\" instead of keeping its old name."_s);
    // The group box's white background shows through, so the box sits on the frame's line.
    m_box->setAutoFillBackground(true);
    const QString key = QString::fromUtf16(kNumberDuplicatesKey);
    // Any stored value other than "1", or none at all, leaves the box unchecked.
    m_box->setChecked(m_settings.get(key, u"0"_s) == u"1"_s);
    // Each toggle saves at once, so no separate save step is needed.
    connect(m_box, &QCheckBox::toggled, this, [this, key](bool on) { m_settings.save(key, on ? u"1"_s : u"0"_s); });
}

bool DuplicateNumbering::enabled() const
{
    return m_box->isChecked();
}
