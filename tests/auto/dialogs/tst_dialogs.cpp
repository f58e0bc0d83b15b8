// Top-level dialogs: default parent, placement and its trace, exec(), the static functions and
// the message box. The offscreen screen is 800 x 600, windows have 2-pixel frames there.
#include "zubase/ZuColorDialog.h"
#include "zubase/ZuDialog.h"
#include "zubase/ZuFileDialog.h"
#include "zubase/ZuFontDialog.h"
#include "zubase/ZuInputDialog.h"
#include "zubase/ZuMessageBox.h"

#include "../widgets/WidgetTest.h"
#include "TestSupport.h"
#include "rklib/RkDbC.h"

#include <QFontDialog>
#include <QIntValidator>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSplashScreen>
#include <QTemporaryDir>

#include <clocale>
#include <functional>

using Call = std::function<QVariant(QWidget*)>;
Q_DECLARE_METATYPE(Call)

namespace {

// Runs inAction on the modal widget that the next event loop runs for.
void whenModal(const std::function<void(QWidget*)>& inAction)
{
    QTimer::singleShot(0, [inAction] { inAction(QApplication::activeModalWidget()); });
}

const QTemporaryDir sDir;
const QString sFile = sDir.filePath(QStringLiteral("study one.dcm"));

// Does what a user would before accepting: picks, types, selects, confirms.
void change(QWidget* inModal)
{
    if (auto* color = qobject_cast<QColorDialog*>(inModal))
        color->setCurrentColor(Qt::red);
    if (auto* font = qobject_cast<QFontDialog*>(inModal))
        font->setCurrentFont(QFont(font->currentFont().family(), 20));
    auto* edit = inModal->findChild<QLineEdit*>();
    if (edit && edit->echoMode() == QLineEdit::Password)
        QTest::keyClicks(edit, QStringLiteral("12a3")); // replaces the selected "5"
    if (auto* files = qobject_cast<QFileDialog*>(inModal))
        files->selectFile(sFile);
    if (auto* box = qobject_cast<QMessageBox*>(inModal))
        box->button(QMessageBox::Ok)->click();
}

struct Provider : ZuApplication::DefaultParentProvider
{
    explicit Provider(QWidget* inWidget) : widget(inWidget) { ++sLiving; }
    ~Provider() override { --sLiving; }
    QWidget* defaultParent() const override { return widget; }
    QPointer<QWidget> widget;
    static int sLiving;
};
int Provider::sLiving = 0;

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> mMain;

private Q_SLOTS:
    void init()
    {
        mMain.reset(new QWidget);
        mMain->setGeometry(100, 100, 400, 300);
        mMain->show();
        ZuApplication::instance()->setDefaultParentProvider(new Provider(mMain.get()));
    }
    void cleanup()
    {
        ZuApplication::instance()->setDefaultParentProvider(nullptr);
        mMain.reset(); // before the application goes
    }

    void setUpAndDefaultParent()
    {
        ZuDialog dialog(nullptr);
        QCOMPARE(dialog.parentWidget(), mMain.get());
        QVERIFY(dialog.testAttribute(Qt::WA_WindowPropagation));
        QWidget other;
        ZuMessageBox box(&other);
        QVERIFY(box.parentWidget() == &other && box.windowFlags() & Qt::WindowStaysOnTopHint);
        // The provider is the application's: it goes when replaced.
        ZuApplication::instance()->setDefaultParentProvider(nullptr);
        QCOMPARE(Provider::sLiving, 0);
    }

    void placement()
    {
        // Centred on the main window and kept on the screen unless the caller placed it, then
        // traced when titled; shown again, it keeps its place.
        const QRect main(100, 100, 400, 300);
        const QList<std::tuple<QRect, QSize, QString, QPoint, QPoint>> cases = {
            {main, QSize(200, 100), "Centred", QPoint(), QPoint(200, 200)},
            {QRect(600, 400, 400, 300), QSize(200, 100), "Corner", QPoint(), QPoint(595, 495)},
            {main, QSize(200, 100), "Placed", QPoint(33, 44), QPoint(33, 44)}};
        for (const auto& [mainGeometry, size, title, moveTo, frameTopLeft] : cases) {
            init(); // a fresh main window
            mMain->setGeometry(mainGeometry);
            RkLogCapture capture;
            ZuDialog dialog(nullptr);
            dialog.setWindowTitle(title);
            dialog.resize(size);
            if (!moveTo.isNull())
                dialog.move(moveTo);
            for (int shown = 0; shown < 2; ++shown, dialog.hide(), mMain->move(0, 0)) {
                dialog.show();
                QCOMPARE(dialog.frameGeometry().topLeft(), frameTopLeft);
            }
            const bool traced = !title.isEmpty() && moveTo.isNull();
            QCOMPARE(TestSupport::logLines(capture, "ZuBase", RkLogInfo),
                     traced ? QStringList("Showed dialog: " + title) : QStringList());
        }
    }

    void exec()
    {
        // A dialog that deletes itself on close survives its exec(): the caller owns it.
        QWidget parent;
        QPointer<ZuDialog> dialog = new ZuDialog(&parent);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        whenModal([](QWidget* inModal) { inModal->close(); });
        QCOMPARE(dialog->exec(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(dialog && !dialog->isVisible() && !dialog->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(!dialog->testAttribute(Qt::WA_ShowModal));
    }

    void staticFunctions_data()
    {
        // Each function runs with the default parent, accepted after a change, then cancelled,
        // then with a parent deleted while it runs (which answers as cancelled).
        QTest::addColumn<Call>("call");
        QTest::addColumn<QVariant>("accepted");
        QTest::addColumn<QVariant>("cancelled");
        static bool ok = false;
        static QIntValidator digits(0, 999);
        QTest::newRow("color") << Call([](QWidget* p) {
            return ZuColorDialog::getColor(Qt::blue, p);
        }) << QVariant(QColor(Qt::red))
                               << QVariant(QColor());
        // The own text dialog: password echo, and a validator that drops the letter typed.
        QTest::newRow("text") << Call([](QWidget* p) {
            const QString text = ZuInputDialog::getText(p, "Number", "Enter:", QLineEdit::Password,
                                                        "5", &ok, {}, Qt::ImhDigitsOnly, &digits);
            return QVariantList{text, text.isNull(), ok};
        }) << QVariant(QVariantList{"123", false, true})
                              << QVariant(QVariantList{QString(), true, false});
        QTest::newRow("font") << Call([](QWidget* p) {
            const QFont font = ZuFontDialog::getFont(&ok, QFont("Sans", 9), p);
            return QVariantList{font.pointSize(), ok};
        }) << QVariant(QVariantList{20, true})
                              << QVariant(QVariantList{9, false});
        QTest::newRow("open file") << Call([](QWidget* p) {
            return ZuFileDialog::getOpenFileName(p, "Open", sDir.path(), "Studies (*.dcm)");
        }) << QVariant(sFile) << QVariant(QString());
        QTest::newRow("overwrite")
            << Call([](QWidget* p) { return ZuMessageBox::overwrite(p, "/a b"); }) << QVariant(true)
            << QVariant(false);
    }
    void staticFunctions()
    {
        QFETCH(Call, call);
        QFETCH(QVariant, accepted);
        QFETCH(QVariant, cancelled);
        QFile(sFile).open(QIODevice::WriteOnly);
        // File dialogs run with the crash probe on and leave it as it was, and reset the locale.
        for (int round = 0; round < 3; ++round) {
            rkEnableProbeDellBackupAndRecoveryCrash(round == 1);
            std::setlocale(LC_ALL, "C.UTF-8");
            auto* doomed = round == 2 ? new QWidget : nullptr;
            QWidget* parent = nullptr;
            bool isFile = false, probeOn = false;
            whenModal([&](QWidget* inModal) {
                parent = inModal->parentWidget();
                isFile = qobject_cast<QFileDialog*>(inModal);
                probeOn = rkProbeDellBackupAndRecoveryCrashEnabled();
                if (round == 2)
                    return delete doomed; // and the dialog with it
                if (round == 0)
                    change(inModal);
                if (inModal->isVisible()) // not closed by change() already
                    round == 0 ? qobject_cast<QDialog*>(inModal)->accept()
                               : qobject_cast<QDialog*>(inModal)->reject();
            });
            QCOMPARE(call(doomed), round == 0 ? accepted : cancelled);
            QCOMPARE(parent, round == 2 ? doomed : mMain.get());
            QCOMPARE(probeOn, isFile || round == 1);
            QCOMPARE(rkEnableProbeDellBackupAndRecoveryCrash(false), round == 1);
            if (isFile)
                QCOMPARE(QByteArray(std::setlocale(LC_ALL, nullptr)), QByteArray("C"));
        }
    }

    void messageBoxes_data()
    {
        // An icon per kind, the application's name without a title, the default parent without
        // a parent; Overwrite defaults to Cancel. The splash goes first, also as the parent.
        QTest::addColumn<Call>("call");        // given the splash screen
        QTest::addColumn<QStringList>("seen"); // title, text, icon, default, Ok, parent
        QTest::addColumn<int>("escaped");
        QTest::newRow("warning on the splash") << Call([](QWidget* inSplash) {
            return int(
                ZuMessageBox::warning(inSplash, "t", "Done.", QMessageBox::Ok, QMessageBox::Ok));
        }) << QStringList{"t", "Done.", "2", "OK", "OK", "none"}
                                               << int(QMessageBox::Ok);
        QTest::newRow("overwrite")
            << Call([](QWidget*) { return int(ZuMessageBox::overwrite(nullptr, "/a b")); })
            << QStringList{"zutest", "/a b already exists.", "1", "Cancel", "Overwrite", "main"}
            << 0;
    }
    void messageBoxes()
    {
        QFETCH(Call, call);
        QCoreApplication::setApplicationName(QStringLiteral("zutest"));
        QPointer<QSplashScreen> splash = new QSplashScreen(QPixmap(30, 20));
        ZuApplication::instance()->setSplashScreen(splash);
        ZuApplication::Busy busy(true); // the box shows the arrow cursor inside a busy phase
        QStringList seen;
        bool arrowWithoutSplash = false;
        whenModal([&](QWidget* inModal) {
            auto* box = qobject_cast<ZuMessageBox*>(inModal);
            QAbstractButton* ok = box->button(QMessageBox::Ok);
            seen << box->windowTitle() << box->text() << QString::number(box->icon())
                 << box->defaultButton()->text().remove('&') << (ok ? ok->text() : "")
                 << (box->parentWidget() == mMain.get() ? "main" : "none");
            arrowWithoutSplash =
                splash.isNull() && QGuiApplication::overrideCursor()->shape() == Qt::ArrowCursor;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QTEST(call(splash).toInt(), "escaped");
        QTEST(seen, "seen");
        QVERIFY(arrowWithoutSplash);
    }

    void messageBoxWidth()
    {
        // W = 799: the limit is min(400, 320, 1000) = 320 pixels of the box's minimum width. A
        // long text gives up its excess, a short one keeps its width, also when shown again.
        ZuMessageBox box(nullptr);
        box.setIcon(QMessageBox::Warning);
        const QString longText = QStringLiteral("Too long ").repeated(30);
        for (const QString& text : {longText, longText, QStringLiteral("Done."), longText}) {
            if (box.text() != text)
                box.setText(text);
            QLabel* label = box.findLabel();
            box.show();
            box.layout()->activate();
            if (text == longText)
                QCOMPARE(box.layout()->totalMinimumSize().width(), 320);
            else
                QCOMPARE(label->minimumWidth(), label->sizeHint().width());
            box.hide();
        }
    }
};

ZU_WIDGET_TEST_MAIN(TestDialogs)

#include "tst_dialogs.moc"
