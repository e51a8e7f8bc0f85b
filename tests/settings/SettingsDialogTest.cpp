// The document settings dialog under the offscreen platform: its state when made and when
// shown for a document, owner-only encryption, the compression choices, the transition rule,
// the digit-only edits, and what OK writes back (the encryption and the information texts
// included) or refuses with a message.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "PdfBuilder.h"
#include "kvCstPDFDoc.h"
#include "kvSettingsDlg.h"
#include "streams/MemoryDataStream.h"

namespace {

// Five blank pages, two viewer preferences switched on and a full set of information texts. The
// tests rely on these values: the page count makes 7 an invalid page and 1-3,5 a valid choice, and
// the preferences decide which boxes are ticked.
std::string InfoDocument() {
  return PdfBuilder()
      .Object(1,
              "<< /Type /Catalog /Pages 2 0 R /ViewerPreferences << /FitWindow true"
              " /HideToolbar true >> >>")
      .Object(2, "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R 6 0 R 7 0 R] /Count 5 >>")
      .Object(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>")
      .Object(4, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>")
      .Object(5, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>")
      .Object(6, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>")
      .Object(7, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>")
      .Object(8,
              "<< /Title (Quarterly report) /Subject (Sales) /Author (Ann Writer)"
              " /Keywords (money) /Creator (Word processor) >>")
      .Build("/Root 1 0 R /Info 8 0 R");
}

// Loads the PDF from memory. The bytes are copied into a shared vector, so the source does not
// depend on the caller's string. A wrong or missing password can come out as an exception instead
// of false, which the test of the saved file relies on.
bool Load(TkvCustomPDFDocument& document, const std::string& pdf,
          const std::string& password = "") {
  TkvDocumentSource source;
  source.Bytes = std::make_shared<const std::vector<uint8_t>>(pdf.begin(), pdf.end());
  source.Password = password;
  return document.LoadFromSource(source);
}

// Saves into memory and returns the bytes as a string, the form Load takes, so a test can save a
// document and open the result again without a file.
std::string SavedBytes(TkvCustomPDFDocument& document) {
  TkvMemoryDataStream out;
  document.SaveToStream(out, TkvPDSaveOptions{});
  return std::string(out.Bytes().begin(), out.Bytes().end());
}

// The info document saved encrypted with user password "user" and owner password "owner".
std::string EncryptedDocument() {
  // Encryption is set on the document itself and not through the dialog, so the tests that use
  // this file do not depend on the dialog's own way of writing it.
  TkvCustomPDFDocument document;
  Load(document, InfoDocument());
  document.Encryption().Enabled = true;
  document.Encryption().UserPassword = "user";
  document.Encryption().OwnerPassword = "owner";
  return SavedBytes(document);
}

// A dialog bound to a document, shown, with its messages recorded instead of boxed.
struct ShownDialog {
  // The message handler is set before Bind, so a message raised while the dialog fills itself is
  // recorded as well. A real message box would wait for a user and hang the test.
  explicit ShownDialog(TkvCustomPDFDocument& document) {
    Dialog.OnMessage = [this](const QString& text) { Messages << text; };
    Dialog.Bind(&document);
    Dialog.show();
  }
  // Looks a child up by object name and type. A miss ends the whole run with the name printed,
  // because a null pointer would otherwise crash the test with no hint of which widget was meant.
  template <typename T>
  T* Find(const char* name) {
    T* child = Dialog.findChild<T*>(name);
    if (!child) qFatal("no %s", name);
    return child;
  }
  // Imitates a user's choice. Qt sends activated only when a user picks an entry, not for
  // setCurrentIndex, so the signal is sent by hand for the dialog code that listens to it.
  void Pick(const char* comboName, int index) {
    auto* combo = Find<QComboBox>(comboName);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
  }
  TkvPDFSettingsDlg Dialog;
  QStringList Messages;
};

QStringList Entries(const QComboBox* combo) {
  QStringList entries;
  for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
  return entries;
}

}  // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot it is named after. Each test loads its own document, so settings written by one cannot
// reach another.
class TkvPDFSettingsDlgTest : public QObject {
  Q_OBJECT

 private slots:
  void CreationState();
  void ShowingFromADocument();
  void EncryptionIsForTheOwner();
  void CompressionChoices();
  void CompressionWrittenBack_data();
  void CompressionWrittenBack();
  void ATransitionForcesSinglePage();
  void DigitOnlyEditsAndThePageRangePair();
  void OkWritesBackTheSaveSettings();
  void EditedInformationAndEncryptionReachTheSavedFile();
  void BadInputIsRefusedWithAMessage_data();
  void BadInputIsRefusedWithAMessage();
  void InformationOnly();
  void TheComponentShowsTheDialogBeforeASave();
};

void TkvPDFSettingsDlgTest::CreationState() {
  // Nothing is bound here, so every value checked below is the dialog's own starting state and not
  // something read from a document.
  TkvPDFSettingsDlg dialog;
  QCOMPARE(dialog.windowTitle(), QString("Document Settings and Preferences"));
  QCOMPARE(dialog.size(), QSize(364, 449));
  auto* tabs = dialog.findChild<QTabWidget*>("pcSettings");
  QVERIFY(tabs);
  QStringList captions;
  for (int i = 0; i < tabs->count(); ++i) captions << tabs->tabText(i);
  QCOMPARE(captions, QStringList({"General", "Security", "View", "Email", "Compress"}));
  QCOMPARE(Entries(dialog.findChild<QComboBox*>("cmbPageLayout")).size(), 7);
  QCOMPARE(Entries(dialog.findChild<QComboBox*>("cmbPageMode")).last(),
           QString("Use Optional Content"));
  QCOMPARE(Entries(dialog.findChild<QComboBox*>("cmbTransition")).size(), 17);
  QCOMPARE(Entries(dialog.findChild<QComboBox*>("cmbCompressionLevel")),
           QStringList({"None", "Fastest", "Normal", "Maximum"}));
  // Each of these lists starts on its first entry, which is also the state without a transition.
  for (const char* list : {"cmbPageLayout", "cmbPageMode", "cmbTransition"}) {
    QCOMPARE(dialog.findChild<QComboBox*>(list)->currentIndex(), 0);
  }
  QVERIFY(dialog.findChild<QRadioButton*>("rb40Bit")->isChecked());
  QCOMPARE(dialog.findChild<QListWidget*>("lstPermissions")->item(5)->text(),
           QString("Accessebility"));
  QVERIFY(dialog.findChild<QCheckBox*>("chkOpenAfterSave")->isChecked());
  QVERIFY(dialog.findChild<QCheckBox*>("chkCompress")->isChecked());
  // The groups start disabled, the compression group too, although its box is ticked. Binding a
  // document is what enables that one, as the next test shows.
  for (const char* group : {"grpEncryption", "grpMailServer", "grpMailAddresses", "grpMailMessage",
                            "grpCompressionType"}) {
    QVERIFY2(!dialog.findChild<QWidget*>(group)->isEnabled(), group);
  }
  // The edit is not disabled itself: in Qt a child of a disabled group reports itself disabled as
  // well.
  QVERIFY2(!dialog.findChild<QLineEdit*>("edtOwnerPassword")->isEnabled(), "inside its group");
  QCOMPARE(dialog.findChild<QLineEdit*>("edtUserPassword")->echoMode(), QLineEdit::Password);
}

void TkvPDFSettingsDlgTest::ShowingFromADocument() {
  TkvCustomPDFDocument document;
  QVERIFY(Load(document, InfoDocument()));
  // Set before the dialog is made, because the dialog takes its values from the document when it
  // is bound and shown.
  document.EMailAfterSave = true;
  ShownDialog shown(document);
  QCOMPARE(shown.Find<QTabWidget>("pcSettings")->currentIndex(), 0);
  QCOMPARE(shown.Find<QLineEdit>("edtTitle")->text(), QString("Quarterly report"));
  QCOMPARE(shown.Find<QLineEdit>("edtDocSubject")->text(), QString("Sales"));
  QCOMPARE(shown.Find<QLineEdit>("edtAuthor")->text(), QString("Ann Writer"));
  QCOMPARE(shown.Find<QLineEdit>("edtKeywords")->text(), QString("money"));
  QCOMPARE(shown.Find<QLineEdit>("edtCreator")->text(), QString("Word processor"));
  QVERIFY(shown.Find<QLineEdit>("edtCreator")->isReadOnly());
  QVERIFY(!shown.Find<QLineEdit>("edtProducer")->text().isEmpty());
  QCOMPARE(shown.Find<QLineEdit>("edtNoPages")->text(), QString("5"));
  QVERIFY(shown.Find<QLineEdit>("edtVersion")->text().startsWith("1."));
  QVERIFY(shown.Find<QCheckBox>("chkCompress")->isChecked());
  QVERIFY(shown.Find<QWidget>("grpCompressionType")->isEnabled());
  // The test sets no compression, so Flate and Fastest are what a freshly loaded document brings
  // with it.
  QCOMPARE(shown.Find<QComboBox>("cmbCompressionType")->currentText(), QString("Flate"));
  QCOMPARE(shown.Find<QComboBox>("cmbCompressionLevel")->currentText(), QString("Fastest"));
  QVERIFY(!shown.Find<QCheckBox>("chkEnableEncryption")->isChecked());
  QVERIFY(shown.Find<QCheckBox>("chkEmailAfterSave")->isChecked());
  // The mail group follows the ticked box; in a dialog without a document it was disabled.
  QVERIFY(shown.Find<QWidget>("grpMailServer")->isEnabled());
  QCOMPARE(shown.Find<QLineEdit>("edtDuration")->text(), QString("1"));
  auto* preferences = shown.Find<QListWidget>("lstViewerPreferences");
  QList<bool> checked;
  // The document sets HideToolbar and FitWindow only, so just rows 0 and 3 may be ticked.
  for (int i = 0; i < preferences->count(); ++i) {
    checked << (preferences->item(i)->checkState() == Qt::Checked);
  }
  // Hide Toolbars, Hide Menu Bar, Hide Window UI, Fit Window, Center Window, Display Title.
  QCOMPARE(checked, QList<bool>({true, false, false, true, false, false}));
}

// Only someone who opened the document as its owner, or a document with no encryption, may have
// encryption switched on. For a user the click is taken back: the box ends unticked, its group
// stays disabled and one message is recorded.
void TkvPDFSettingsDlgTest::EncryptionIsForTheOwner() {
  struct Case {
    const char* What;
    std::string Pdf;
    std::string Password;
    bool MayEncrypt;
  };
  // One encrypted file serves both passwords, so the two cases differ only in who opens it.
  std::string encrypted = EncryptedDocument();
  const Case cases[] = {{"no encryption", InfoDocument(), "", true},
                        {"opened by its owner", encrypted, "owner", true},
                        {"opened by a user", encrypted, "user", false}};
  for (const Case& c : cases) {
    TkvCustomPDFDocument document;
    QVERIFY2(Load(document, c.Pdf, c.Password), c.What);
    ShownDialog shown(document);
    auto* box = shown.Find<QCheckBox>("chkEnableEncryption");
    // A real mouse click, placed near the left edge. Qt's check box reacts only over its indicator
    // and label, so the middle of a wide one could miss.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(4, box->height() / 2));
    QCOMPARE(box->isChecked(), c.MayEncrypt);
    QCOMPARE(shown.Find<QWidget>("grpEncryption")->isEnabled(), c.MayEncrypt);
    // Comparing the whole list also catches a message shown twice, or one shown to somebody who
    // may encrypt.
    QCOMPARE(shown.Messages,
             c.MayEncrypt ? QStringList() : QStringList({TkvPDFSettingsDlg::kOwnerOnlyMessage}));
  }
}

void TkvPDFSettingsDlgTest::CompressionChoices() {
  TkvCustomPDFDocument document;
  QVERIFY(Load(document, InfoDocument()));
  ShownDialog shown(document);
  auto* level = shown.Find<QComboBox>("cmbCompressionLevel");
  // Entry 1 is run-length, which has no levels, so the level list is set to None and disabled.
  shown.Pick("cmbCompressionType", 1);
  QVERIFY(!level->isEnabled());
  QCOMPARE(level->currentText(), QString("None"));
  // Going back to Flate selects Maximum; the Fastest that was shown at first is not restored.
  shown.Pick("cmbCompressionType", 0);
  QVERIFY(level->isEnabled());
  QCOMPARE(level->currentText(), QString("Maximum"));
  // The box was ticked by Bind, so this click unticks it and the group below it goes disabled.
  shown.Find<QCheckBox>("chkCompress")->click();
  QVERIFY(!shown.Find<QWidget>("grpCompressionType")->isEnabled());
}

// The first two columns are positions in the dialog's lists, the last two the values expected in
// the document afterwards. The enumerators are passed as ints so that they fit plain int columns.
void TkvPDFSettingsDlgTest::CompressionWrittenBack_data() {
  QTest::addColumn<int>("type");
  QTest::addColumn<int>("level");
  QTest::addColumn<bool>("compress");
  QTest::addColumn<int>("writerType");
  QTest::addColumn<int>("writerLevel");
  using L = TkvPDCompressionLevel;
  using T = TkvPDCompressionType;
  QTest::newRow("Flate None") << 0 << 0 << true << int(T::ctFlate) << int(L::clNone);
  QTest::newRow("Flate Fastest") << 0 << 1 << true << int(T::ctFlate) << int(L::clFastest);
  QTest::newRow("Flate Normal") << 0 << 2 << true << int(T::ctFlate) << int(L::clNormal);
  QTest::newRow("Flate Maximum") << 0 << 3 << true << int(T::ctFlate) << int(L::clMaximum);
  QTest::newRow("Runlength") << 1 << 0 << true << int(T::ctRunLength) << int(L::clNone);
  // Unchecked, the writer keeps what it had (here: made run-length beforehand).
  QTest::newRow("not compressed") << 0 << 3 << false << int(T::ctRunLength) << int(L::clNone);
}

void TkvPDFSettingsDlgTest::CompressionWrittenBack() {
  QFETCH(int, type);
  QFETCH(int, level);
  QFETCH(bool, compress);
  QFETCH(int, writerType);
  QFETCH(int, writerLevel);
  TkvCustomPDFDocument document;
  QVERIFY(Load(document, InfoDocument()));
  // Starts from run-length without a level, so the Flate rows can only pass when OK has written
  // the choice, and the unticked row only when OK has left it alone.
  document.Compression = {TkvPDCompressionType::ctRunLength, TkvPDCompressionLevel::clNone};
  ShownDialog shown(document);
  shown.Pick("cmbCompressionType", type);
  // The level has to come after the type, because picking Flate sets the level to Maximum and
  // would overwrite a level chosen earlier.
  shown.Find<QComboBox>("cmbCompressionLevel")->setCurrentIndex(level);
  shown.Find<QCheckBox>("chkCompress")->setChecked(compress);
  shown.Find<QPushButton>("btnOK")->click();
  // An accepted result shows that OK closed the dialog and did not refuse the input.
  QCOMPARE(shown.Dialog.result(), int(QDialog::Accepted));
  QCOMPARE(int(document.Compression.Type), writerType);
  QCOMPARE(int(document.Compression.Level), writerLevel);
}

void TkvPDFSettingsDlgTest::ATransitionForcesSinglePage() {
  TkvCustomPDFDocument document;
  QVERIFY(Load(document, InfoDocument()));
  ShownDialog shown(document);
  auto* layout = shown.Find<QComboBox>("cmbPageLayout");
  auto* transition = shown.Find<QComboBox>("cmbTransition");
  layout->setCurrentIndex(3);
  // Choosing a transition pulls the layout, just set to entry 3, back to Single Page.
  transition->setCurrentIndex(13);  // Dissolve
  QCOMPARE(layout->currentText(), QString("Single Page"));
  layout->setCurrentIndex(5);
  // also when changed afterwards
  QCOMPARE(layout->currentText(), QString("Single Page"));
  // Entry 0 means no transition, which lifts the rule, so the same entry 5 that was refused a
  // moment ago now stays.
  transition->setCurrentIndex(0);
  layout->setCurrentIndex(5);
  QCOMPARE(layout->currentText(), QString("Two Page Left"));
}

void TkvPDFSettingsDlgTest::DigitOnlyEditsAndThePageRangePair() {
  TkvCustomPDFDocument document;
  QVERIFY(Load(document, InfoDocument()));
  ShownDialog shown(document);
  auto* duration = shown.Find<QLineEdit>("edtDuration");
  // The field already shows 1 from the document, and typing would add to it.
  duration->clear();
  // The keys go in one at a time, because setText would bypass any filtering of typed characters.
  // The letter and the point are dropped, which leaves 125.
  QTest::keyClicks(duration, "1a2.5");
  QCOMPARE(duration->text(), QString("125"));
  // Backspace has to get through as well: a filter that let only digits pass would make the field
  // impossible to correct.
  QTest::keyClick(duration, Qt::Key_Backspace);
  QCOMPARE(duration->text(), QString("12"));
  auto* pages = shown.Find<QLineEdit>("edtPages");
  QVERIFY(shown.Find<QRadioButton>("rbAllPages")->isChecked());
  // This field also takes the hyphen and the comma, which ranges and lists need; the x and the
  // space are dropped.
  QTest::keyClicks(pages, "1-3,x 5");
  QCOMPARE(pages->text(), QString("1-3,5"));
  QVERIFY2(shown.Find<QRadioButton>("rbPages")->isChecked(), "typing picks Pages:");
  // The pair works both ways: typing pages selects the range button, and going back to all pages
  // clears the text, so no stale range is left behind.
  shown.Find<QRadioButton>("rbAllPages")->click();
  QVERIFY(pages->text().isEmpty());
}

void TkvPDFSettingsDlgTest::OkWritesBackTheSaveSettings() {
  TkvCustomPDFDocument document;
  QVERIFY(Load(document, InfoDocument()));
  // Set to the opposite of what the dialog will say, so the false found afterwards must have been
  // written by OK.
  document.OpenAfterSave = true;
  ShownDialog shown(document);
  shown.Find<QCheckBox>("chkOpenAfterSave")->setChecked(false);
  shown.Find<QCheckBox>("chkEmailAfterSave")->setChecked(true);
  shown.Find<QLineEdit>("edtHost")->setText("smtp.example.org");
  // One text with two addresses: it is split at the comma and the space after it is dropped, which
  // gives two recipients.
  shown.Find<QLineEdit>("edtTo")->setText("a@example.org, b@example.org");
  shown.Find<QLineEdit>("edtCC")->setText("c@example.org");
  shown.Find<QLineEdit>("edtMailSubject")->setText("The report");
  shown.Find<QPlainTextEdit>("memMessage")->setPlainText("Here it is.");
  shown.Find<QPushButton>("btnOK")->click();
  QCOMPARE(shown.Dialog.result(), int(QDialog::Accepted));
  QVERIFY(!document.OpenAfterSave);
  QVERIFY(document.EMailAfterSave);
  QCOMPARE(document.EMailInfo.Host, std::string("smtp.example.org"));
  QCOMPARE(document.EMailInfo.Recipients,
           std::vector<std::string>({"a@example.org", "b@example.org"}));
  QCOMPARE(document.EMailInfo.CCList, std::vector<std::string>({"c@example.org"}));
  // A field left blank gives an empty list, not a list with one blank address in it.
  QVERIFY(document.EMailInfo.BCCList.empty());
  QCOMPARE(document.EMailInfo.Subject, std::string("The report"));
  // The body is kept as a list of lines, so a message of one line gives one element.
  QCOMPARE(document.EMailInfo.Body, std::vector<std::string>({"Here it is."}));
  QVERIFY2(!document.Encryption().Enabled, "not asked for");
}

// Follows the edits all the way into a file: fill the dialog, press OK, save to memory and open
// the result with no password, as a user and as the owner. Checking the reopened document proves
// more than checking the settings, because the save itself must have used them.
void TkvPDFSettingsDlgTest::EditedInformationAndEncryptionReachTheSavedFile() {
  TkvCustomPDFDocument document;
  QVERIFY(Load(document, InfoDocument()));
  ShownDialog shown(document);
  shown.Find<QLineEdit>("edtTitle")->setText("Annual report");
  shown.Find<QLineEdit>("edtKeywords")->setText("money, plans");
  // Ticking the box comes first, as it does for a user, since the password fields lie in a group
  // that is disabled until then.
  shown.Find<QCheckBox>("chkEnableEncryption")->click();
  shown.Find<QLineEdit>("edtOwnerPassword")->setText("boss");
  shown.Find<QLineEdit>("edtConfirmOwnerPassword")->setText("boss");
  shown.Find<QLineEdit>("edtUserPassword")->setText("staff");
  shown.Find<QLineEdit>("edtConfirmUserPassword")->setText("staff");
  shown.Find<QRadioButton>("rb128Bit")->setChecked(true);
  shown.Find<QListWidget>("lstPermissions")->item(0)->setCheckState(Qt::Checked);
  shown.Find<QPushButton>("btnOK")->click();
  QCOMPARE(shown.Dialog.result(), int(QDialog::Accepted));
  // Both confirmations match and an owner password is given, so OK has nothing to object to.
  QVERIFY(shown.Messages.isEmpty());
  std::string saved = SavedBytes(document);

  TkvCustomPDFDocument locked;
  // Opening the file without a password throws, which shows that the saved bytes really are
  // encrypted.
  QVERIFY_THROWS_EXCEPTION(std::exception, Load(locked, saved));
  TkvCustomPDFDocument reopened;
  QVERIFY(Load(reopened, saved, "staff"));
  QVERIFY(reopened.IsEncrypted());
  // The user password opens the file but does not make its holder the owner; only the other
  // password does, as the last load shows.
  QVERIFY(!reopened.IsOwner());
  QCOMPARE(reopened.DocInfo()->Title(), std::u16string(u"Annual report"));
  QCOMPARE(reopened.DocInfo()->Keywords(), std::u16string(u"money, plans"));
  // unchanged
  QCOMPARE(reopened.DocInfo()->Author(), std::u16string(u"Ann Writer"));
  TkvCustomPDFDocument owner;
  QVERIFY(Load(owner, saved, "boss"));
  QVERIFY(owner.IsOwner());
}

// Each row breaks a single rule. Rows with a page text test the page range and leave the passwords
// blank; the others test the passwords and leave the pages blank.
void TkvPDFSettingsDlgTest::BadInputIsRefusedWithAMessage_data() {
  QTest::addColumn<QString>("owner");
  QTest::addColumn<QString>("ownerConfirm");
  QTest::addColumn<QString>("user");
  QTest::addColumn<QString>("userConfirm");
  QTest::addColumn<QString>("pages");
  QTest::addColumn<QString>("message");
  QTest::newRow("owner confirmation") << "a"
                                      << "b"
                                      << ""
                                      << ""
                                      << ""
                                      << "The owner password and its confirmation do not match";
  // The owner pair matches here, so the user pair is the only thing left to refuse.
  QTest::newRow("user confirmation") << "a"
                                     << "a"
                                     << "u"
                                     << "v"
                                     << ""
                                     << "The user password and its confirmation do not match";
  // The user pair matches, so what is refused is the missing owner password and not a
  // confirmation.
  QTest::newRow("no owner password") << ""
                                     << ""
                                     << "u"
                                     << "u"
                                     << ""
                                     << "Enter an owner password to encrypt the document";
  // Both pages exist in the document of five pages, so only their order is wrong.
  QTest::newRow("reversed range") << ""
                                  << ""
                                  << ""
                                  << ""
                                  << "4-2"
                                  << "Invalid page range (4-2)";
  QTest::newRow("page past the end") << ""
                                     << ""
                                     << ""
                                     << ""
                                     << "7"
                                     << "Invalid page number (7)";
}

void TkvPDFSettingsDlgTest::BadInputIsRefusedWithAMessage() {
  QFETCH(QString, owner);
  QFETCH(QString, ownerConfirm);
  QFETCH(QString, user);
  QFETCH(QString, userConfirm);
  QFETCH(QString, pages);
  QFETCH(QString, message);
  TkvCustomPDFDocument document;
  QVERIFY(Load(document, InfoDocument()));
  ShownDialog shown(document);
  // The page column decides which half of the dialog is filled in, so encryption stays unticked in
  // the page range rows.
  bool encrypt = pages.isEmpty();
  if (encrypt) {
    shown.Find<QCheckBox>("chkEnableEncryption")->click();
    shown.Find<QLineEdit>("edtOwnerPassword")->setText(owner);
    shown.Find<QLineEdit>("edtConfirmOwnerPassword")->setText(ownerConfirm);
    shown.Find<QLineEdit>("edtUserPassword")->setText(user);
    shown.Find<QLineEdit>("edtConfirmUserPassword")->setText(userConfirm);
  } else {
    // Typed and not set, because typing also moves the choice from all pages to the range, as the
    // test of the digit-only edits checks.
    QTest::keyClicks(shown.Find<QLineEdit>("edtPages"), pages);
  }
  // These two changes are valid in themselves. They are here to show that a refusal holds
  // everything back, and not just the field that was wrong.
  shown.Find<QLineEdit>("edtTitle")->setText("Changed");
  shown.Find<QCheckBox>("chkOpenAfterSave")->setChecked(false);
  // Set after the dialog's box was unticked, so the two disagree and a write-back would show as
  // false.
  document.OpenAfterSave = true;
  shown.Find<QPushButton>("btnOK")->click();
  // Exactly one message, the one for the broken rule; a second complaint would fail the
  // comparison.
  QCOMPARE(shown.Messages, QStringList({message}));
  QVERIFY2(shown.Dialog.isVisible(), "the dialog stays open");
  QVERIFY(!document.Encryption().Enabled);
  QVERIFY2(document.OpenAfterSave, "nothing is written back");
  QCOMPARE(document.DocInfo()->Title(), std::u16string(u"Quarterly report"));
}

void TkvPDFSettingsDlgTest::InformationOnly() {
  TkvCustomPDFDocument document;
  QVERIFY(Load(document, InfoDocument()));
  document.OpenAfterSave = true;
  ShownDialog shown(document);
  // Called on a dialog that is already bound and visible, so the mode has to take effect on
  // widgets that are filled and showing.
  shown.Dialog.SetInformationOnly(true);
  QVERIFY(shown.Find<QLineEdit>("edtTitle")->isReadOnly());
  // Tab 1 is Security, the second of the five captions.
  QVERIFY(!shown.Find<QTabWidget>("pcSettings")->isTabEnabled(1));
  QVERIFY(!shown.Find<QPushButton>("btnCancel")->isVisible());
  // The box is changed by code so that there is a difference OK could write. OK still closes the
  // dialog as accepted, but the document keeps its true.
  shown.Find<QCheckBox>("chkOpenAfterSave")->setChecked(false);
  shown.Find<QPushButton>("btnOK")->click();
  QCOMPARE(shown.Dialog.result(), int(QDialog::Accepted));
  QVERIFY2(document.OpenAfterSave, "nothing is written back");
}

// Runs the same save twice, once cancelled and once confirmed. Cancel must leave no file and keep
// the document open; OK must write the file, after which the document is closed.
void TkvPDFSettingsDlgTest::TheComponentShowsTheDialogBeforeASave() {
  QTemporaryDir folder;
  for (const char* button : {"btnCancel", "btnOK"}) {
    TkvCustomPDFDocument document;
    QVERIFY(Load(document, InfoDocument()));
    // Connects the dialog to this document, which then shows it from inside SaveToFile when
    // ShowSetupDialog is set.
    TkvPDFSettingsDlg::Install(document);
    document.ShowSetupDialog = true;
    document.OpenAfterSave = false;
    bool shown = false;
    // SaveToFile does not return until the dialog is closed, so the answer has to be queued
    // beforehand. The timer fires once the dialog's own event loop runs, finds it as the active
    // modal window and presses the button.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<TkvPDFSettingsDlg*>(QApplication::activeModalWidget());
      // Leaves the flag false when some other window or none is modal, and the check after the
      // save then fails.
      if (!dialog) return;
      shown = true;
      dialog->findChild<QCheckBox*>("chkOpenAfterSave")->setChecked(false);
      dialog->findChild<QPushButton*>(button)->click();
    });
    // Each button has its own file name, so the existence check cannot be met by a file from the
    // other round.
    QString target = folder.filePath(QString(button) + ".pdf");
    document.SaveToFile(target.toStdString(), false);
    // Checked before the file, because a save that skipped the dialog would also write the file
    // and look right in the OK round.
    QVERIFY(shown);
    bool cancelled = QString(button) == "btnCancel";
    QCOMPARE(QFile::exists(target), !cancelled);
    // a save closes the document
    QCOMPARE(document.IsLoaded(), cancelled);
  }
}

// Supplies main with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TkvPDFSettingsDlgTest)
#include "SettingsDialogTest.moc"
