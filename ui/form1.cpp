/*
 * Builds the main window: each control is placed at designed twip coordinates, its signals are
 * wired to the handlers below, and an event filter is hooked to the controls. Form_Load then
 * restores the stored choices step by step. Services not passed in get defaults in the
 * constructor, and the passes reach the window through a host made once the controls exist.
 * Preview, rename and undo run through runPass, which marks the window busy, enables cancelling
 * and holds messages until the pass is over. A freshness tracker compares the list and the naming
 * inputs with those the preview was made from, and flags the preview as out of date.
 */
#include "ui/form1.h"

#include "common/branding.h"
#include "common/errorreport.h"
#include "common/events.h"
#include "common/filehelpers.h"
#include "common/helppages.h"
#include "common/numeric.h"
#include "common/programfolder.h"
#include "common/settings.h"
#include "engine/journal/journal.h"
#include "engine/passes/passes.h"
#include "engine/tools/toolfetch.h"
#include "filelist/folderscan.h"
#include "filelist/samples.h"
#include "ui/duplicatenumbering.h"
#include "ui/filelistview.h"
#include "ui/form1guard.h"
#include "ui/helpkey.h"
#include "ui/ocrcontrols.h"
#include "ui/passcancel.h"
#include "ui/pathdelegate.h"
#include "ui/pointerfile.h"
#include "ui/previewlistview.h"
#include "ui/statusline.h"
#include "ui/windowlayout.h"
#include "ui/windowpasshost.h"
#include "ui/windowseams.h"
#include "ui/windowsize.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace {

// Converts twips to pixels at 15 twips each, rounded: 8040 becomes 536 and 405 becomes 27.
int Twips(int twips)
{
    return qRound(twips / 15.0);
}

void Place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}

// Only "Content" switches the naming boxes; the Add button appends any other entry to the template
// text.
const QStringList kPickerEntries = {
    u"%Filename%"_s, u"%Filesize%"_s, u"%Filefullname%"_s, u"%Foldername%"_s, u"%No:000%"_s,
    u"%Title%"_s,    u"%Author%"_s,   u"%Subject%"_s,      u"%Keywords%"_s,   u"%Creator%"_s,
    u"%Producer%"_s, u"%Date%"_s,     u"%Time%"_s,         u"Content"_s,
    // Later additions go last: the stored index of the picker keeps its meaning.
    u"%BestTitle%"_s, u"%Created%"_s, u"%Modified%"_s, u"%Pages%"_s,
};

} // namespace

// Each service missing from services is filled with a default before the controls are built.
// m_passes.events is dereferenced below, so it must point to an events object by then.
Form1::Form1(SettingsStore& settings, Form1Services services)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                           Qt::WindowCloseButtonHint),
      m_settings(settings), m_programFolder(std::move(services.programFolder)), m_dialogs(services.dialogs),
      m_shell(services.shell), m_random(std::move(services.random)), m_quit(std::move(services.quit)),
      m_numericCheck(*this)
{
    // Passes given by the caller are copied as they are; otherwise the window's own cache and the
    // default jobs are used.
    if (services.passes) {
        m_passes = *services.passes;
    } else {
        m_passes.cache = &m_ownCache;
        m_passes.jobs = DefaultJobs();
    }
    if (m_programFolder.isEmpty())
        m_programFolder = ProgramFolder();
    if (!m_dialogs) {
        m_ownDialogs = std::make_unique<QtFileDialogs>();
        m_dialogs = m_ownDialogs.get();
    }
    if (!m_shell) {
        m_ownShell = std::make_unique<QtDesktopShell>();
        m_shell = m_ownShell.get();
    }
    if (!m_random)
        m_random = [] {
            return QRandomGenerator::global()->generateDouble();
        };
    if (!m_quit)
        m_quit = [] {
            QCoreApplication::quit();
        };
    // The passes service events through the window's own pump, which also carries Escape.
    m_events = std::make_unique<CancellableEvents>(*m_passes.events);
    m_passes.events = m_events.get();
    buildControls();
    // The pointer helper and the host need the built controls, so they come only after
    // buildControls.
    m_pointer.emplace(*this, *ListView1);
    m_host = std::make_unique<WindowPassHost>(*this);
    m_passes.messenger = m_host.get();
}

Form1::~Form1() = default;

void Form1::buildControls()
{
    setObjectName(u"Form1"_s);
    // The designed 8370 twips and a strip for the OCR controls under the progress bar.
    resize(Twips(8040), Twips(8370 + 420));
    // Centred on the primary screen's available area; with no screen the window keeps its
    // position.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    // The window's look: white background, Arial bold (or its metric twin).
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    const QString family = QFontDatabase::hasFamily(u"Arial"_s) ? u"Arial"_s : u"Liberation Sans"_s;
    QFont font(family);
    font.setBold(true);
    font.setPointSizeF(9);
    setFont(font);
    QFont buttonFont = font;
    buttonFont.setPointSizeF(11.25);

    // Each button gets the larger font and no auto-default. It also gets mouse tracking, so the
    // pointer handlers see movement without a button pressed.
    auto button = [&](QPushButton*& member, const char* name, const QString& caption, QWidget* parent) {
        member = new QPushButton(caption, parent);
        member->setObjectName(QLatin1StringView(name));
        member->setFont(buttonFont);
        member->setAutoDefault(false);
        member->setMouseTracking(true);
        // A movement over a button is the button's alone; passing it on would undo the hand.
        member->setAttribute(Qt::WA_NoMousePropagation);
    };
    button(PushButton8, "PushButton8", u"Help"_s, this);
    Place(PushButton8, 120, 120, 7800, 405);

    ListView1 = new FileListView(this);
    ListView1->setObjectName(u"ListView1"_s);
    Place(ListView1, 120, 630, 7800, 1815);
    ListView1->setToolTip(
        u"Drag and drop files here. Double-click item to remove it. Move | line to right and "
        u"out of window to reveal full names."_s);
    ListView1->setAcceptDrops(true);
    ListView1->setDragEnabled(false);
    ListView1->setAutoScroll(false);
    ListView1->viewport()->setMouseTracking(true);
    // Connected to pressed rather than clicked, so the row is picked up as the button goes down,
    // before any drag movement.
    connect(ListView1, &QAbstractItemView::pressed, this, [this](const QModelIndex& index) {
        Guarded("ListView1_ItemClick", [&] { ListView1_ItemClick(index); });
    });

    button(PushButton6, "PushButton6", u"1. Add File(s)"_s, this);
    Place(PushButton6, 120, 2550, 3840, 405);
    button(PushButton7, "PushButton7", u"1. Add All File(s) In Folder"_s, this);
    Place(PushButton7, 4080, 2550, 3840, 405);
    button(PushButton2, "PushButton2", u"Clear List"_s, this);
    Place(PushButton2, 120, 3060, 3840, 405);
    button(PushButton4, "PushButton4", u"Load Sample/Example Files"_s, this);
    Place(PushButton4, 4080, 3060, 3840, 405);

    Frame1 = new QGroupBox(u"Filename Options"_s, this);
    Frame1->setObjectName(u"Frame1"_s);
    Place(Frame1, 120, 3540, 7800, 1230);
    Frame1->setMouseTracking(true);

    auto label = [&](QLabel*& member, const char* name, const QString& caption) {
        member = new QLabel(caption, Frame1);
        member->setObjectName(QLatin1StringView(name));
    };
    auto textBox = [&](QLineEdit*& member, const char* name) {
        member = new QLineEdit(Frame1);
        member->setObjectName(QLatin1StringView(name));
    };
    label(Label1, "Label1", u"Rename Filename:"_s);
    Place(Label1, 240, 315, 1560, 225);
    textBox(Text1, "Text1");
    Place(Text1, 1920, 240, 5655, 375);
    label(Label3, "Label3", u"Position:"_s);
    Place(Label3, 945, 315, 735, 225);
    textBox(Text2, "Text2");
    Place(Text2, 1800, 240, 1695, 375);
    label(Label4, "Label4", u"Length:"_s);
    Place(Label4, 4320, 315, 630, 225);
    textBox(Text3, "Text3");
    Place(Text3, 5040, 240, 1095, 375);
    Combo1 = new QComboBox(Frame1);
    Combo1->setObjectName(u"Combo1"_s);
    Combo1->setEditable(false);
    Combo1->setMaxVisibleItems(14);
    // A wheel turned over the picker must not pull the focus out of a number box: that would
    // check a box the new mode may be about to hide.
    Combo1->setFocusPolicy(Qt::StrongFocus);
    Place(Combo1, 240, 720, 5655, 345);
    button(PushButton1, "PushButton1", u"2. Add"_s, Frame1);
    Place(PushButton1, 6000, 720, 1560, 345);
    // On the frame's top line, right of its caption: every designed control keeps its place.
    m_duplicates = new DuplicateNumbering(Frame1, m_settings);
    // The check box belongs to the numbering helper and is only placed here on the frame.
    Check1 = m_duplicates->box();
    Place(Check1, 3960, 0, 3615, 240);
    // As wide as its text, right-aligned with the template box, so the frame's line runs on.
    const int checkWidth = std::min(Check1->sizeHint().width(), Check1->width());
    // The box keeps its right edge. Placed at x 264 with width 241, its right edge is 504, so a
    // text width of 150 moves it to x 355.
    Check1->setGeometry(Check1->geometry().right() + 1 - checkWidth, Check1->y(), checkWidth, Check1->height());
    // The window opens in template mode until the stored choice is restored.
    Label3->hide();
    Text2->hide();
    Label4->hide();
    Text3->hide();

    button(PushButton3, "PushButton3", u"3. Start Previewing Renames"_s, this);
    Place(PushButton3, 120, 4890, 7800, 405);

    ListView2 = new PreviewListView(this);
    ListView2->setObjectName(u"ListView2"_s);
    Place(ListView2, 120, 5400, 7800, 1815);
    ListView2->setToolTip(u"Move | line to right and out of window to reveal full names."_s);
    ListView2->setRootIsDecorated(false);
    ListView2->setUniformRowHeights(true);
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    PathItemDelegate::install(ListView2)->showNameOnlyInColumn(1);
    ListView2->header()->setStretchLastSection(false);
    ListView2->viewport()->setMouseTracking(true);
    connect(ListView2->undoAction(), &QAction::triggered, this, [this] { UndoLastRenames(); });

    button(PushButton5, "PushButton5", u"4. Start Executing Renames"_s, this);
    Place(PushButton5, 120, 7320, 7800, 405);

    ProgressBar1 = new TextProgressBar(this);
    ProgressBar1->setObjectName(u"ProgressBar1"_s);
    Place(ProgressBar1, 120, 7840, 7800, 405);
    ProgressBar1->setShownText(kProgressRestText);

    Ocr = new OcrControls(m_settings, this);
    Place(Ocr, 120, 8340, 7800, 345);

    StatusLine1 = new StatusLine(this);
    StatusLine1->setObjectName(u"StatusLine1"_s);
    CancelButton = new QPushButton(u"Cancel"_s, this);
    CancelButton->setObjectName(u"CancelButton"_s);
    CancelButton->setAutoDefault(false);
    CancelButton->setFocusPolicy(Qt::NoFocus);
    CancelButton->hide();
    connect(CancelButton, &QPushButton::clicked, this, [this] { cancelPass(); });
    // Escape and the Cancel button share cancelPass; the shortcut stays disabled until runPass
    // enables it.
    m_escape = new QShortcut(QKeySequence(Qt::Key_Escape), this, this, [this] { cancelPass(); });
    m_escape->setContext(Qt::WindowShortcut);
    m_escape->setEnabled(false);
    new QShortcut(QKeySequence::HelpContents, this, this,
                  [this] { Guarded("F1", [&] { OpenHelpPages(*m_shell); }); });

    // Room: the window grows and shrinks around the designed places taken here.
    m_layout = std::make_unique<WindowLayout>(*this);
    setMinimumSize(m_layout->minimumSize());
    // The list widths at the last layout, from which layOut measures the change for the columns:
    // width holds ListView1 and height holds ListView2.
    m_listWidths = QSize(ListView1->width(), ListView2->width());
    m_size = std::make_unique<WindowSizeMemory>(*this, m_settings);
    connect(StatusLine1, &StatusLine::shownChanged, this, [this] { layOut(); });

    // What the preview was made from: the list and the naming choice.
    connect(&m_freshness, &PreviewFreshness::changed, this, [this] {
        StatusLine1->setOutOfDate(m_freshness.outOfDate());
        ListView2->setOutOfDate(m_freshness.outOfDate());
    });
    // Any change to the file list makes the preview out of date. Naming edits go through
    // namingChanged, which compares them with the inputs of the last preview.
    connect(ListView1, &FileListView::rowsChanged, this, [this] { m_freshness.markOutOfDate(); });
    for (QLineEdit* box : {Text1, Text2, Text3})
        connect(box, &QLineEdit::textChanged, this, [this] { namingChanged(); });
    connect(Combo1, &QComboBox::currentTextChanged, this, [this] { namingChanged(); });

    setMouseTracking(true);
    // Installed last: the filter reaches every control by name.
    for (QObject* watched : std::initializer_list<QObject*>{
             PushButton1, PushButton2, PushButton3, PushButton4, PushButton5, PushButton6, PushButton7,
             PushButton8, ListView1, ListView1->viewport(), ListView2->viewport(), Frame1, Text2, Text3})
        watched->installEventFilter(this);

    // The progress bar, frame and labels take no focus.
    const QList<QWidget*> tabOrder = {ListView1,   ListView2,   PushButton5, PushButton6, PushButton7,
                                      PushButton3, Text3,       Text2,       Text1,       Combo1,
                                      PushButton1, PushButton2, PushButton4, PushButton8};
    // Chains each control to the next one in the list.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    // Added after the designed order, which stays as it was.
    setTabOrder(PushButton8, Check1);
    ListView1->setFocus();

    // Combo1_Click also runs when Form_Load restores the stored index, since that is an index
    // change too.
    connect(Combo1, &QComboBox::currentIndexChanged, this, [this] { Combo1_Click(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Click(); });
    connect(PushButton2, &QPushButton::clicked, this, [this] { PushButton2_Click(); });
    connect(PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Click(); });
    connect(PushButton4, &QPushButton::clicked, this, [this] { PushButton4_Click(); });
    connect(PushButton5, &QPushButton::clicked, this, [this] { PushButton5_Click(); });
    connect(PushButton6, &QPushButton::clicked, this, [this] { PushButton6_Click(); });
    connect(PushButton7, &QPushButton::clicked, this, [this] { PushButton7_Click(); });
    connect(PushButton8, &QPushButton::clicked, this, [this] { PushButton8_Click(); });
}

void Form1::Form_Load()
{
    Trap trap(kForm1TrapPrefix + u"Form_Load"_s);
    // When the skin file exists, the window, labels and frame take the button face colour and the
    // file's content becomes the style sheet; an unreadable file raises AppError.
    trap.step(2, [&] {
        const QString skin = m_programFolder + u"/x/o.cjs"_s;
        if (!FileExists(skin))
            return;
        const QColor buttonFace = QApplication::palette().color(QPalette::Button);
        QPalette face = palette();
        face.setColor(QPalette::Window, buttonFace);
        setPalette(face);
        for (QWidget* w : std::initializer_list<QWidget*>{Label1, Label3, Label4, Frame1}) {
            w->setAutoFillBackground(true);
            w->setPalette(face);
        }
        QFile file(skin);
        if (!file.open(QIODevice::ReadOnly))
            throw AppError(u"Path/File access error"_s);
        setStyleSheet(QString::fromUtf8(file.readAll()));
    });
    trap.step(3, [&] { setWindowTitle(kProductName); });
    trap.step(4, [&] { setWindowIcon(QIcon(u":/pendrel/pendrel.png"_s)); });
    // The title captions the message boxes. Qt's display name stays unset: Qt would append it to
    // every caption.
    trap.step(5, [&] { ApplicationTitle(); });
    // A hand pointer file beside the program replaces the hand pointer; without the file nothing
    // changes.
    trap.step(6, [&] {
        const QString hand = m_programFolder + u"/HAND-M.CUR"_s;
        if (FileExists(hand))
            m_pointer->setHand(LoadPointerFile(hand));
    });
    trap.step(7, [&] {
        // With the default generator, values in [0, 1) give draws 1 to 100, so the start help page
        // opens on about one start in a hundred. A failed open raises AppError.
        const int draw = int(m_random() * 100) + 1;
        if (draw == 7) {
            const QUrl page = HelpPageUrl(kHelpStartPage);
            if (!m_shell->openUrl(page))
                throw AppError(u"Could not open "_s + page.toDisplayString());
        }
    });
    trap.step(8, [&] { EnsureUserSamples(); });
    trap.step(8, [&] {
        // Sample files are recorded only while no snapshot setting is stored.
        if (m_settings.get(u"Snapshot"_s, QString()).isEmpty())
            RecordSampleFiles(m_settings);
    });
    trap.step(9, [&] {
        if (m_settings.get(u"Snapshot"_s, QString()).isEmpty())
            RecordSampleFiles(m_settings);
    });
    trap.step(10, [&] {
        ListView1->setHeaderLabels({u"File(s)"_s});
        ListView1->setColumnWidth(0, Twips(7000));
    });
    trap.step(11, [&] {
        ListView2->setHeaderLabels({u"From"_s, u"To"_s});
        ListView2->setColumnWidth(0, Twips(3500));
        ListView2->setColumnWidth(1, Twips(3500));
    });
    trap.step(12, [&] {
        // Qt selects the first entry of an empty combo box by itself; that is no user's choice,
        // so it must neither switch the mode nor overwrite the stored index.
        const QSignalBlocker quiet(Combo1);
        Combo1->addItems(kPickerEntries);
        // Index -1 leaves the picker with no entry until the stored index is restored.
        Combo1->setCurrentIndex(-1);
    });
    trap.step(13, [&] {
        // The stored index must lie from -1 to count - 1. With 18 entries, "17" is the last one
        // accepted and "18" raises AppError. Setting it fires Combo1_Click, which shows the
        // matching boxes and saves the index back.
        const qint16 index = ToInt16(m_settings.get(u"Combo1"_s, u"0"_s));
        if (index < -1 || index >= Combo1->count())
            throw AppError(u"Invalid property value"_s);
        Combo1->setCurrentIndex(index);
    });
    // Setting the text fires Text1_Change, which saves it, so the %Title% default is stored on a
    // first start.
    trap.step(14, [&] { Text1->setText(m_settings.get(u"Text1"_s, u"%Title%"_s)); });
    // Applied last. The resize it causes runs layOut, which widens or narrows the columns set in
    // steps 10 and 11.
    trap.step(15, [&] { m_size->restore(); });
}

// ---- Room ----

void Form1::layOut()
{
    // WindowLayout places the controls for the new size; the width change of each list is then
    // read from the lists themselves.
    m_layout->apply(size());
    // The columns share what the lists gained or lost, so the names show in full as room allows.
    const int grown1 = ListView1->width() - m_listWidths.width();
    const int grown2 = ListView2->width() - m_listWidths.height();
    // Stored before the columns change, so the next call measures from this layout.
    m_listWidths = QSize(ListView1->width(), ListView2->width());
    constexpr int kNarrowestColumn = 40;
    // ListView1's single column takes the whole change, and only when the list has that one
    // column.
    if (grown1 != 0 && ListView1->model()->columnCount() == 1)
        ListView1->setColumnWidth(0, std::max(kNarrowestColumn, ListView1->columnWidth(0) + grown1));
    if (grown2 != 0 && ListView2->model()->columnCount() == 2) {
        // ListView2's change is split by integer division. Growing by 7 gives 3 to From and 4 to
        // To; shrinking by 7 gives -3 and -4. No column goes below 40 pixels.
        const int first = grown2 / 2;
        ListView2->setColumnWidth(0, std::max(kNarrowestColumn, ListView2->columnWidth(0) + first));
        ListView2->setColumnWidth(1, std::max(kNarrowestColumn, ListView2->columnWidth(1) + grown2 - first));
    }
}

void Form1::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
    // Every resize is also reported to the size memory.
    m_size->changed();
}

void Form1::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A window state change, such as maximizing, is reported as well.
    if (event->type() == QEvent::WindowStateChange)
        m_size->changed();
}

// ---- What the preview was made from ----

NamingInputs Form1::namingInputs() const
{
    return {Combo1->currentText(), Text1->text(), Text2->text(), Text3->text()};
}

void Form1::namingChanged()
{
    // Every change to the template, position, length or picker reaches the tracker with all four
    // inputs at once.
    m_freshness.namingChanged(namingInputs());
}

void Form1::previewStarting()
{
    // Records the inputs this preview is made from, and clears the summary and both out-of-date
    // marks before any rows arrive.
    m_freshness.previewStarted(namingInputs());
    StatusLine1->setSummary(QString());
    StatusLine1->setOutOfDate(false);
    ListView2->setOutOfDate(false);
}

// ---- Pointers ----

void Form1::setPointer(Pointer pointer)
{
    // A pass at rest shows all its rows.
    if (pointer == Pointer::Default)
        m_host->flushRows();
    m_pointer->set(pointer);
}

void Form1::Form_MouseMove()
{
    // While busy, the pass keeps its own pointer; movement resets the pointer only when the window
    // is idle.
    if (!m_busy.busy())
        setPointer(Pointer::Default);
}

void Form1::Frame1_MouseMove()
{
    if (!m_busy.busy())
        setPointer(Pointer::Default);
}

// Over any button the hand shows instead of the default pointer.
void Form1::PushButton_MouseMove()
{
    if (!m_busy.busy())
        setPointer(Pointer::Hand);
}

// ---- Naming controls ----

void Form1::Combo1_Click()
{
    // Content mode shows the position and length boxes in place of the template box. With no entry
    // selected the text is empty, so template mode shows.
    const bool content = Combo1->currentText() == u"Content"_s;
    Label1->setVisible(!content);
    Text1->setVisible(!content);
    Label3->setVisible(content);
    Label4->setVisible(content);
    Text2->setVisible(content);
    Text3->setVisible(content);
    // The index is saved, so a picker with no selection stores -1.
    m_settings.save(u"Combo1"_s, QString::number(Combo1->currentIndex()));
}

void Form1::Text1_Change()
{
    m_settings.save(u"Text1"_s, Text1->text());
}

void Form1::TextBox_LostFocus(QLineEdit* box, Qt::FocusReason reason)
{
    m_numericCheck.focusLeft(box, reason);
}

void Form1::PushButton1_Click()
{
    Trap trap(kForm1TrapPrefix + u"PushButton1_Click"_s);
    trap.step(1, [&] {
        // With nothing picked, nothing is appended.
        if (Combo1->currentIndex() == -1)
            return;
        // The entry goes to the end of the template text, wherever the cursor is.
        Text1->setText(Text1->text() + Combo1->currentText());
    });
}

// ---- File list ----

void Form1::ListView1_OLEDragOver(QDragMoveEvent* event)
{
    // The drop shows as allowed only for data holding a local file.
    if (HasLocalFiles(event->mimeData())) {
        event->acceptProposedAction();
    } else {
        event->setDropAction(Qt::IgnoreAction);
        event->ignore();
    }
}

void Form1::ListView1_OLEDragDrop(QDropEvent* event)
{
    if (!HasLocalFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    // The URLs are copied before accepting; addDropped skips any that are not local files.
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    ListView1->addDropped(urls);
}

void Form1::RemoveSelectedRow()
{
    // Removal waits while busy, since a pass reads the list.
    if (m_busy.busy() || ListView1->count() == 0)
        return;
    // 0 means no selection, so nothing is removed.
    if (const int row = ListView1->selectedRow())
        ListView1->removeRow(row);
}

void Form1::ListView1_KeyDown(QKeyEvent*)
{
    // The key itself is not examined: any key that reaches this handler removes the selected row.
    RemoveSelectedRow();
}

void Form1::ListView1_DblClick()
{
    RemoveSelectedRow();
}

void Form1::PushButton2_Click()
{
    Trap trap(kForm1TrapPrefix + u"PushButton2_Click"_s);
    trap.step(1, [&] {
        if (m_busy.busy())
            return;
        ListView1->clear();
    });
}

void Form1::ListView1_MouseDown()
{
    ListView1->pressButton();
}

void Form1::ListView1_ItemClick(const QModelIndex& index)
{
    // An invalid index means the press hit no row.
    if (m_busy.busy() || !index.isValid())
        return;
    // Read afresh at every click, so a file put beside the program later is picked up.
    ListView1->pickUpRow(index, LoadPointerFile(m_programFolder + u"/drag.ico"_s));
}

void Form1::ListView1_MouseMove(QMouseEvent* event)
{
    if (!m_busy.busy())
        setPointer(Pointer::Default);
    // The viewport position finds the row and the screen y picks the scroll band. While busy the
    // rows may not move, though the row under the pointer is still looked up.
    ListView1->dragOver(event->position().toPoint(), event->globalPosition().y(), !m_busy.busy());
}

void Form1::ListView1_MouseUp()
{
    // The wait cursor comes back only if the window's pointer is the busy one.
    ListView1->releaseButton(pointer() == Pointer::Busy);
}

void Form1::ListView2_MouseMove()
{
    if (!m_busy.busy())
        setPointer(Pointer::Default);
}

// ---- Buttons ----

// The window is busy while the pass runs, and the pointer is at rest after it unless the user left.
// What the pass has to say comes in one report once it is over.
void Form1::runPass(const char* handler, const std::function<void()>& pass)
{
    {
        // The inner scope ends the busy guard before the held messages show, so the report appears
        // with the window no longer busy.
        BusyState::Guard guard(m_busy);
        // A cancel request left over from an earlier pass is cleared before this one starts.
        m_events->reset();
        m_escape->setEnabled(true);
        CancelButton->show();
        layOut();
        // Messages are held for one report, shown after the guard ends.
        m_host->holdMessages();
        m_host->passStarting();
        Guarded(handler, pass);
        m_escape->setEnabled(false);
        CancelButton->hide();
        // The bar goes back to zero of zero and the layout is redone without the Cancel button.
        ProgressBar1->setCount(0, 0);
        layOut();
        // After a quit request the pointer is left as it is.
        if (!QuitRequested())
            setPointer(Pointer::Default);
    }
    m_host->showHeldMessages();
}

void Form1::cancelPass()
{
    // Outside a pass, Escape and Cancel do nothing.
    if (m_busy.busy())
        m_events->requestCancel();
}

// After a rename pass or an undo the list names the files where they are now, and the preview
// shows what was, not what would be.
void Form1::renamePassEnded(const RenameResult& result)
{
    // A pass that never started, or ended by quitting, leaves the list and the summary as they
    // were.
    if (result.notStarted || result.quit)
        return;
    // Rows follow the renames in the order they were done, so a later rename of the same file
    // wins.
    ListView1->followRenames(result.done);
    m_freshness.markOutOfDate();
    // Kept and failed count together: 5 renamed, 2 kept, 1 failed and 3 not reached give
    // PassSummary(5, 3, 3).
    StatusLine1->setSummary(
        PassSummary(result.renamed, int(result.kept.size()) + result.failed, int(result.notReached.size())));
}

void Form1::PushButton3_Click()
{
    if (m_busy.busy())
        return;
    runPass("PushButton3_Click", [this] {
        // The OCR options are read at each start, so changes made since the last preview apply.
        m_passes.ocr = Ocr->options();
        // A preview stopped before the end does not show the whole list.
        if (RunPreview(*m_host, m_passes).cancelled)
            m_freshness.markOutOfDate();
    });
}

void Form1::PushButton5_Click()
{
    if (m_busy.busy())
        return;
    // Rows made before the last change may rename what the user no longer means to.
    if (m_freshness.outOfDate() && m_host->previewCount() > 0 &&
        !m_host->askYesNoDefaultNo(u"The preview is older than your last change. Rename as shown?"_s,
                                   ApplicationTitle()))
        return;
    // The result updates the list and the summary through renamePassEnded.
    runPass("PushButton5_Click", [this] { renamePassEnded(RunRenames(*m_host, m_passes)); });
}

// Ctrl+Z and the preview list's context menu: the newest pass not undone yet, after a question.
void Form1::UndoLastRenames()
{
    if (m_busy.busy())
        return;
    // A failure to read the journal folder is told with its reason, and nothing runs.
    const Result<std::optional<JournalRecord>> found = FindNewestUndoable(m_host->journalFolder());
    if (!found) {
        m_host->showMessage(found.failure().reason + u'.', ApplicationTitle(), MessageIcon::None);
        return;
    }
    const std::optional<JournalRecord>& newest = *found;
    if (!newest) {
        m_host->showMessage(u"There are no renames to undo."_s, ApplicationTitle(), MessageIcon::None);
        return;
    }
    const JournalRecord& last = *newest;
    // The pass start is shown in local time, as year-month-day and a 24-hour clock.
    const QString when = last.start.toLocalTime().toString(u"yyyy-MM-dd HH:mm:ss"_s);
    const int count = last.renameCount();
    // One rename reads "the rename"; three read "the 3 renames".
    const QString what = count == 1 ? u"the rename"_s : u"the %1 renames"_s.arg(count);
    if (!m_host->askYesNo(u"Undo %1 made at %2?"_s.arg(what, when), ApplicationTitle()))
        return;
    // The lambda refers to last, which lives in found until runPass returns.
    runPass("UndoLastRenames", [&] { renamePassEnded(RunUndo(*m_host, m_passes, last.id)); });
}

void Form1::PushButton4_Click()
{
    if (m_busy.busy())
        return;
    // Loading runs busy, so removal, clearing and passes wait. It does not go through runPass, so
    // there is no cancel and no held messages.
    BusyState::Guard guard(m_busy);
    Trap trap(kForm1TrapPrefix + u"PushButton4_Click"_s);
    trap.step(1, [&] { LoadSampleFiles(*ListView1, m_settings, *m_host, *m_shell); });
}

void Form1::PushButton6_Click()
{
    Trap trap(kForm1TrapPrefix + u"PushButton6_Click"_s);
    QStringList chosen;
    trap.step(2, [&] {
        chosen = m_dialogs->chooseFiles(this, u"Add File(s) - Hold Ctrl to select multiple files"_s,
                                        u"PDF Files (*.pdf *.PDF)"_s);
    });
    // A cancelled dialog adds nothing.
    if (chosen.isEmpty())
        return;
    trap.step(5, [&] {
        // A single chosen path is appended as the dialog returned it; several go through
        // NormalizeBackslashes first.
        if (chosen.size() == 1) {
            ListView1->append(chosen.first());
            return;
        }
        for (const QString& path : std::as_const(chosen))
            ListView1->append(NormalizeBackslashes(path));
    });
}

void Form1::PushButton7_Click()
{
    Trap trap(kForm1TrapPrefix + u"PushButton7_Click"_s, ReportStyle::NoSupportLine);
    // Stored before the dialog opens, even if the user then cancels.
    trap.step(2, [&] { m_settings.save(u"Extension"_s, u"pdf"_s); });
    // The last folder from settings is where the dialog starts.
    trap.step(3, [&] { m_lastFolder = m_settings.get(u"LastFolder"_s, QString()); });
    QString chosen;
    trap.step(4, [&] { chosen = m_dialogs->chooseFolder(this, u"Please select folder:"_s, m_lastFolder); });
    if (chosen.isEmpty())
        return;
    // Remembered only once a folder was chosen.
    trap.step(6, [&] {
        m_lastFolder = chosen;
        m_settings.save(u"LastFolder"_s, chosen);
    });
    {
        // Busy for the scan, so the handlers that check the busy state leave the list alone
        // meanwhile.
        BusyState::Guard guard(m_busy);
        trap.step(7, [&] { setPointer(Pointer::Busy); });
        // The scan takes only .pdf names, whereas dropped folders take every file.
        trap.step(8, [&] { AddFolderTreeFiles(chosen, u"*.pdf"_s, *ListView1); });
    }
    // A scan started while another pass runs leaves the hourglass to that pass.
    if (!QuitRequested() && !m_busy.busy())
        trap.step(9, [&] { setPointer(Pointer::Default); });
}

void Form1::PushButton8_Click()
{
    Trap trap(kForm1TrapPrefix + u"PushButton8_Click"_s);
    trap.step(1, [&] {
        // The text names two help pages by their paths.
        ShowMessage(
            u"Questions? Please contact Team Marrowick at "_s + HelpPagePath(kHelpReportingPage) + u"\n\n"_s +
            u"If you are interested in software to rename PDF files based on contents of the PDF file "
            u"please see: "_s +
            HelpPagePath(kHelpContentNamingPage));
    });
}
