#include "tests/support/pdffiles.h"
#include "tests/support/qstringprint.h"
#include "tests/support/scratch.h"
#include "tests/ui/windowtesting.h"
#include "ui/filelistview.h"
#include "ui/form1.h"
#include "ui/ocrcontrols.h"
#include "ui/windowpasshost.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidgetItem>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The OCR switch and languages are kept in the settings store as they change and come back in
// the next window.
TEST(OcrWindow, TheSwitchAndLanguagesAreKept)
{
    MemorySettingsStore settings;
    {
        WindowUnderTest w(settings);
        EXPECT_FALSE(w->Ocr->Check->isChecked()); // off by default
        EXPECT_FALSE(w->Ocr->Check->isHidden());
        w->Ocr->Check->setChecked(true);
        w->Ocr->Languages->setText(u"eng+deu"_s);
        EXPECT_EQ(settings.get(u"OCR"_s, {}), u"1"_s);
        EXPECT_EQ(settings.get(u"OCRLanguages"_s, {}), u"eng+deu"_s);
    }
    WindowUnderTest again(settings);
    EXPECT_TRUE(again->Ocr->Check->isChecked());
    EXPECT_EQ(again->Ocr->Languages->text(), u"eng+deu"_s);
    again->Ocr->Check->setChecked(false);
    EXPECT_EQ(settings.get(u"OCR"_s, {}), u"0"_s);
}

// With the box ticked a scanned invoice gets its name from its page, and its row says so.
TEST(OcrWindow, AScanIsNamedFromItsPageAndItsRowSaysSo)
{
    Scratch scratch;
    MemorySettingsStore settings;
    WindowUnderTest w(settings);
    const QString scan = MakeScannedInvoicePdf(scratch, u"in/scan.pdf"_s);
    const QString text = MakeTextPdf(scratch, u"in/text.pdf"_s, u"Report"_s, {u"Plain text page here"_s});
    w->ListView1->append(scan);
    w->ListView1->append(text);
    w->Combo1->setCurrentIndex(13); // "Content"
    w->Text2->setText(u"1"_s);
    w->Text3->setText(u"21"_s);
    w->Ocr->Check->setChecked(true);
    w->Ocr->Languages->setText(u"eng"_s);
    w->show();
    QTest::mouseClick(w->PushButton3, Qt::LeftButton);
    ASSERT_EQ(w->passHost().previewCount(), 2);
    EXPECT_EQ(w->passHost().previewTo(1), scratch.file(u"in/"_s) + kScannedInvoiceTitle + u".pdf"_s);
    const auto tip = [&](int row) {
        return w->ListView2->model()->index(row, 1).data(Qt::ToolTipRole).toString();
    };
    EXPECT_TRUE(tip(0).endsWith(u"\ntext read from the page pictures (OCR)"_s)) << tip(0).toStdString();
    EXPECT_FALSE(tip(1).contains(u"OCR"_s));
}
