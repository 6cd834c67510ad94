/*
 * Tracks whether the preview rows still match their inputs. previewStarted records the naming and
 * clears both flags. A list change or markOutOfDate sets a sticky flag that only the next preview
 * clears. namingChanged compares the current naming with the recorded one.
 */
#include "ui/previewfreshness.h"

using namespace Qt::StringLiterals;

bool NamingInputs::sameNaming(const NamingInputs& other) const
{
    if (choice != other.choice)
        return false;
    // In content mode the template text is ignored, so editing the template box does not make a
    // content preview out of date.
    if (choice == u"Content"_s)
        return position == other.position && length == other.length;
    return templateText == other.templateText;
}

void PreviewFreshness::previewStarted(const NamingInputs& inputs)
{
    m_hasPreview = true;
    m_sticky = false;
    m_madeFrom = inputs;
    setOutOfDate(false);
}

void PreviewFreshness::listChanged()
{
    m_sticky = true;
    setOutOfDate(true);
}

void PreviewFreshness::namingChanged(const NamingInputs& now)
{
    // A value changed and changed back leaves the rows as they were, unless more happened.
    setOutOfDate(m_sticky || !m_madeFrom.sameNaming(now));
}

void PreviewFreshness::markOutOfDate()
{
    m_sticky = true;
    setOutOfDate(true);
}

void PreviewFreshness::setOutOfDate(bool outOfDate)
{
    if (outOfDate == m_outOfDate)
        return;
    m_outOfDate = outOfDate;
    // Before the first preview there are no rows to dim, so a flip is recorded without a signal,
    // and outOfDate() still reads false.
    if (m_hasPreview)
        Q_EMIT changed();
}
