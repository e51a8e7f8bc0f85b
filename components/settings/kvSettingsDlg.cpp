/*
 * Builds a tabbed dialog for a document's settings, fills it from the bound document and writes
 * choices back. The constructor makes the widgets tab by tab; Showing loads them at each showing
 * and remembers the information texts, so that Values can tell which were edited. On OK, accept
 * gathers the input with Values, has it checked, and applies it when no problem is reported.
 * Install wraps all this in a callback that binds the document before the dialog runs, because
 * Showing and accept depend on that binding. Several lists give meaning to row numbers, so their
 * entries and the code using them must change together.
 */
#include "kvSettingsDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include "document/PDDocument.h"
#include "document/PDViewerPref.h"
#include "kvCstPDFDoc.h"
#include "kvSettingsWriteBack.h"

namespace {

// Showing puts this in the producer field for any bound document; the document's own information
// is not asked for it.
constexpr const char* kProducer = "Orvex PDF engine";

// The edit is made without a parent; it gets one, and with it an owner, when its layout is set on
// a widget. Masking changes only what is drawn: text() still returns the characters typed, and
// that is what Values reads.
QLineEdit* MakeEdit(const char* name, bool readOnly = false, bool masked = false) {
  auto* edit = new QLineEdit;
  edit->setObjectName(name);
  edit->setReadOnly(readOnly);
  if (masked) {
    edit->setEchoMode(QLineEdit::Password);
    edit->setStyleSheet("lineedit-password-character: 42");  // "*"
  }
  return edit;
}

// Entry i sits at index i and carries i as its data, so the order of entries defines the numbers
// that the handlers work with. The first entry is selected here, before a caller can connect to
// the list, so no handler runs during construction.
QComboBox* MakeList(const char* name, const QStringList& entries) {
  auto* list = new QComboBox;
  list->setObjectName(name);
  list->setEditable(false);
  for (int i = 0; i < entries.size(); ++i) list->addItem(entries[i], i);
  list->setCurrentIndex(0);
  return list;
}

QListWidget* MakeCheckList(const char* name, const QStringList& entries) {
  auto* list = new QListWidget;
  list->setObjectName(name);
  for (const QString& entry : entries) {
    // Passing the list as parent appends the item, so rows follow the order of entries.
    auto* item = new QListWidgetItem(entry, list);
    item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
    // A checkable item shows no box until it has been given a state, so the flags alone are not
    // enough.
    item->setCheckState(Qt::Unchecked);
  }
  return list;
}

// Setting the layout moves the widgets in it under the group, nested layouts included. That makes
// the radio buttons of one group siblings, which is what makes 40 Bit and 128 Bit, or All Pages
// and Pages, exclude each other.
QGroupBox* MakeGroup(const char* name, const QString& title, QLayout* layout) {
  auto* group = new QGroupBox(title);
  group->setObjectName(name);
  group->setLayout(layout);
  return group;
}

// The row must exist: item() gives nullptr outside the list and the result is used directly. The
// same holds for IsChecked.
void SetChecked(QListWidget* list, int row, bool checked) {
  list->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

bool IsChecked(const QListWidget* list, int row) {
  return list->item(row)->checkState() == Qt::Checked;
}

// The result is UTF-8, so its length counts bytes: "é" takes two. The document information texts
// do not pass through here; Values keeps those as UTF-16.
std::string Text(const QLineEdit* edit) {
  return edit->text().toStdString();
}

}  // namespace

TkvPDFSettingsDlg::TkvPDFSettingsDlg(QWidget* parent) : TkvBaseDlg(parent) {
  setObjectName("TkvPDFSettingsDlg");
  setWindowTitle("Document Settings and Preferences");
  setFont(QFont("Verdana"));
  setFixedSize(364, 449);
  pcSettings = new QTabWidget;
  pcSettings->setObjectName("pcSettings");
  // General has to stay first: Showing opens the dialog on index 0, and SetInformationOnly
  // disables the tabs from index 1 on.
  pcSettings->addTab(CreateGeneralTab(), "General");
  pcSettings->addTab(CreateSecurityTab(), "Security");
  pcSettings->addTab(CreateViewTab(), "View");
  pcSettings->addTab(CreateEmailTab(), "Email");
  pcSettings->addTab(CreateCompressTab(), "Compress");
  btnOK = new QPushButton("OK");
  btnOK->setObjectName("btnOK");
  btnOK->setDefault(true);
  btnCancel = new QPushButton("Cancel");
  btnCancel->setObjectName("btnCancel");
  // accept is overridden below and may refuse to close, so OK must lead there and not straight to
  // the base class.
  connect(btnOK, &QPushButton::clicked, this, &TkvPDFSettingsDlg::accept);
  connect(btnCancel, &QPushButton::clicked, this, &TkvPDFSettingsDlg::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(btnOK);
  buttons->addWidget(btnCancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pcSettings);
  layout->addLayout(buttons);

  // Creation: the groups that depend on a check box start disabled.
  grpEncryption->setEnabled(false);
  for (QGroupBox* group : {grpMailServer, grpMailAddresses, grpMailMessage}) {
    group->setEnabled(false);
  }
  grpCompressionType->setEnabled(false);
}

QWidget* TkvPDFSettingsDlg::CreateGeneralTab() {
  edtTitle = MakeEdit("edtTitle");
  edtDocSubject = MakeEdit("edtDocSubject");
  edtAuthor = MakeEdit("edtAuthor");
  edtKeywords = MakeEdit("edtKeywords");
  // The four read-only fields from here on are for display; Values does not read them back.
  edtCreator = MakeEdit("edtCreator", true);
  edtProducer = MakeEdit("edtProducer", true);
  edtVersion = MakeEdit("edtVersion", true);
  edtNoPages = MakeEdit("edtNoPages", true);
  auto* form = new QFormLayout;
  form->addRow("Title:", edtTitle);
  form->addRow("Subject:", edtDocSubject);
  form->addRow("Author:", edtAuthor);
  form->addRow("Keywords:", edtKeywords);
  form->addRow("Creator:", edtCreator);
  form->addRow("Producer: ", edtProducer);
  form->addRow("PDF Version:", edtVersion);
  form->addRow("No. of Pages:", edtNoPages);
  chkOpenAfterSave = new QCheckBox("Open After Save");
  chkOpenAfterSave->setObjectName("chkOpenAfterSave");
  chkOpenAfterSave->setChecked(true);
  auto* tab = new QWidget;
  tab->setObjectName("tsDocInfo");
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(MakeGroup("grpDocInfo", " Document Information ", form));
  layout->addWidget(chkOpenAfterSave);
  layout->addStretch();
  return tab;
}

QWidget* TkvPDFSettingsDlg::CreateSecurityTab() {
  chkEnableEncryption = new QCheckBox("Encrypt Document ");
  chkEnableEncryption->setObjectName("chkEnableEncryption");
  // clicked is raised by the user's action and not by setChecked, so Showing can reset the box,
  // and EncryptionToggled can revert it, without the handler running again.
  connect(chkEnableEncryption, &QCheckBox::clicked, this, &TkvPDFSettingsDlg::EncryptionToggled);
  edtOwnerPassword = MakeEdit("edtOwnerPassword", false, true);
  edtConfirmOwnerPassword = MakeEdit("edtConfirmOwnerPassword", false, true);
  edtUserPassword = MakeEdit("edtUserPassword", false, true);
  edtConfirmUserPassword = MakeEdit("edtConfirmUserPassword", false, true);
  auto* passwords = new QFormLayout;
  passwords->addRow("Owner Password:", edtOwnerPassword);
  passwords->addRow("Confirm Owner Password:", edtConfirmOwnerPassword);
  passwords->addRow("User Password:", edtUserPassword);
  passwords->addRow("Confirm User Password:", edtConfirmUserPassword);
  rb40Bit = new QRadioButton("40 Bit");
  rb40Bit->setObjectName("rb40Bit");
  rb40Bit->setChecked(true);
  rb128Bit = new QRadioButton("128 Bit");
  rb128Bit->setObjectName("rb128Bit");
  auto* levels = new QHBoxLayout;
  levels->addWidget(rb40Bit);
  levels->addWidget(rb128Bit);
  // Values copies row i to Permissions[i], from row 0 for "Print" to row 7 for "High Resolution
  // Printing". Moving an entry here would therefore grant a different permission from the one
  // ticked.
  lstPermissions = MakeCheckList(
      "lstPermissions", {"Print", "Modify", "Copy", "Annotation", "Form Fill", "Accessebility",
                         "Document Assembly", "High Resolution Printing"});
  auto* permissions = new QVBoxLayout;
  permissions->addWidget(lstPermissions);
  // One plain widget holds all three groups, so a single setEnabled covers them, while the check
  // box stays outside and can still be clicked.
  grpEncryption = new QWidget;
  grpEncryption->setObjectName("grpEncryption");
  auto* inner = new QVBoxLayout(grpEncryption);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->addWidget(MakeGroup("grpPasswords", "", passwords));
  inner->addWidget(MakeGroup("rgEncryptionLevel", " Encryption Level ", levels));
  inner->addWidget(MakeGroup("grpPermissions", " User Permissions ", permissions));
  auto* tab = new QWidget;
  tab->setObjectName("tsSecurity");
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(chkEnableEncryption);
  layout->addWidget(grpEncryption);
  return tab;
}

QWidget* TkvPDFSettingsDlg::CreateViewTab() {
  // TransitionChosen and LayoutChosen rely on index 1 being "Single Page".
  cmbPageLayout =
      MakeList("cmbPageLayout", {"None", "Single Page", "One Column", "Two Column Left",
                                 "Two Column Right", "Two Page Left", "Two Page Right"});
  cmbPageMode = MakeList("cmbPageMode", {"None", "Use Outlines", "Use Thumbs", "Full Screen",
                                         "Use Attachments", "Use Optional Content"});
  // Index 0 must remain "None", as both handlers take any higher index to mean that an effect is
  // chosen.
  cmbTransition = MakeList(
      "cmbTransition",
      {"None", "Split Horizontal Inward", "Split Horizontal Outward", "Split Vertical Inward",
       "Split Vertical Outward", "Blinds Horizontal", "Blinds Vertical", "Box Inward",
       "Box Outward", "Wipe Left To Right", "Wipe Bottom To Top", "Wipe Right To Left",
       "Wipe Top To Bottom", "Dissolve", "Glitter Left To Right", "Glitter Top To Bottom",
       "Glitter Top-Left To Bottom-Right"});
  connect(cmbTransition, &QComboBox::currentIndexChanged, this,
          &TkvPDFSettingsDlg::TransitionChosen);
  connect(cmbPageLayout, &QComboBox::currentIndexChanged, this, &TkvPDFSettingsDlg::LayoutChosen);
  edtDuration = MakeEdit("edtDuration");
  edtDuration->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9]*"), edtDuration));
  auto* duration = new QHBoxLayout;
  duration->addWidget(edtDuration);
  duration->addWidget(new QLabel("Secs"));
  auto* presentation = new QFormLayout;
  presentation->addRow("Page Transition Effect:", cmbTransition);
  presentation->addRow("Page Transition Duration:", duration);

  rbAllPages = new QRadioButton("All Pages");
  rbAllPages->setObjectName("rbAllPages");
  rbAllPages->setChecked(true);
  rbPages = new QRadioButton("Pages:");
  rbPages->setObjectName("rbPages");
  edtPages = MakeEdit("edtPages");
  // The pattern limits the characters, not their arrangement: "1,3,5-12" can be typed, but so can
  // "5-,".
  edtPages->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9,-]*"), edtPages));
  // textEdited comes from typing and not from clear(), so emptying the field when All Pages is
  // clicked does not switch the choice back to Pages.
  connect(edtPages, &QLineEdit::textEdited, this, [this] { rbPages->setChecked(true); });
  connect(rbAllPages, &QRadioButton::clicked, this, [this] { edtPages->clear(); });
  connect(rbPages, &QRadioButton::clicked, this, [this] { edtPages->setEnabled(true); });
  auto* pages = new QHBoxLayout;
  pages->addWidget(rbPages);
  pages->addWidget(edtPages);
  auto* range = new QVBoxLayout;
  range->addWidget(rbAllPages);
  range->addLayout(pages);
  auto* hint = new QLabel(
      "Enter page numbers and/or page ranges separated by commas. For example, 1,3,5-12");
  hint->setWordWrap(true);
  range->addWidget(hint);

  // Showing fills these by row number, 0 to 5, so the order must match its calls: row 3, "Fit
  // Window", takes FitWindow().
  lstViewerPreferences = MakeCheckList(
      "lstViewerPreferences", {"Hide Toolbars", "Hide Menu Bar", "Hide Window UI", "Fit Window",
                               "Center Window", "Display Document Title"});
  auto* preferences = new QVBoxLayout;
  preferences->addWidget(lstViewerPreferences);

  auto* lists = new QFormLayout;
  lists->addRow("Page Layout", cmbPageLayout);
  lists->addRow("Page Mode", cmbPageMode);
  auto* tab = new QWidget;
  tab->setObjectName("tsView");
  auto* layout = new QVBoxLayout(tab);
  layout->addLayout(lists);
  auto* presentationGroup = MakeGroup("grpPresentation", "Presentation Mode", presentation);
  layout->addWidget(presentationGroup);
  layout->addWidget(MakeGroup("grpPresentationRange", "Presentation Page range", range));
  layout->addWidget(MakeGroup("grpViewerPreferences", "Viewer Preferences", preferences));
  return tab;
}

QWidget* TkvPDFSettingsDlg::CreateEmailTab() {
  chkEmailAfterSave = new QCheckBox("Email After Save");
  chkEmailAfterSave->setObjectName("chkEmailAfterSave");
  edtHost = MakeEdit("edtHost");
  edtUserID = MakeEdit("edtUserID");
  edtMailPassword = MakeEdit("edtMailPassword", false, true);
  auto* server = new QFormLayout;
  server->addRow("Host:", edtHost);
  server->addRow("UserID:", edtUserID);
  server->addRow("Password:", edtMailPassword);
  edtFrom = MakeEdit("edtFrom");
  edtTo = MakeEdit("edtTo");
  edtCC = MakeEdit("edtCC");
  edtBCC = MakeEdit("edtBCC");
  auto* addresses = new QFormLayout;
  addresses->addRow("From:", edtFrom);
  addresses->addRow("To:", edtTo);
  addresses->addRow("CC:", edtCC);
  addresses->addRow("BCC:", edtBCC);
  edtMailSubject = MakeEdit("edtMailSubject");
  memMessage = new QPlainTextEdit;
  memMessage->setObjectName("memMessage");
  auto* message = new QFormLayout;
  message->addRow("Subject:", edtMailSubject);
  message->addRow("Message:", memMessage);
  grpMailServer = MakeGroup("grpMailServer", "", server);
  grpMailAddresses = MakeGroup("grpMailAddresses", "", addresses);
  grpMailMessage = MakeGroup("grpMailMessage", "", message);
  // toggled is also raised when Showing changes the box from the document's setting, so the groups
  // follow without a call of their own there.
  connect(chkEmailAfterSave, &QCheckBox::toggled, this, [this](bool checked) {
    for (QGroupBox* group : {grpMailServer, grpMailAddresses, grpMailMessage}) {
      group->setEnabled(checked);
    }
  });
  auto* tab = new QWidget;
  tab->setObjectName("tsEmailDoc");
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(chkEmailAfterSave);
  layout->addWidget(grpMailServer);
  layout->addWidget(grpMailAddresses);
  layout->addWidget(grpMailMessage);
  return tab;
}

QWidget* TkvPDFSettingsDlg::CreateCompressTab() {
  chkCompress = new QCheckBox("Compress Document");
  chkCompress->setObjectName("chkCompress");
  chkCompress->setChecked(true);
  // CompressionTypeChosen recognises Flate by its index 0.
  cmbCompressionType = MakeList("cmbCompressionType", {"Flate", "Runlength"});
  cmbCompressionLevel = MakeList("cmbCompressionLevel", {"None", "Fastest", "Normal", "Maximum"});
  // activated is raised when the user picks an entry, not by setCurrentIndex. Showing can
  // therefore preset Flate with level 1 without the handler replacing that level by 3.
  connect(cmbCompressionType, &QComboBox::activated, this,
          &TkvPDFSettingsDlg::CompressionTypeChosen);
  auto* form = new QFormLayout;
  form->addRow("Compression Type", cmbCompressionType);
  form->addRow("Compression Level", cmbCompressionLevel);
  grpCompressionType = MakeGroup("grpCompressionType", "", form);
  connect(chkCompress, &QCheckBox::toggled, grpCompressionType, &QWidget::setEnabled);
  auto* tab = new QWidget;
  tab->setObjectName("tsCompress");
  auto* layout = new QVBoxLayout(tab);
  layout->addWidget(chkCompress);
  layout->addWidget(grpCompressionType);
  layout->addStretch();
  return tab;
}

// The callback builds a new dialog on each call, so nothing typed in one showing carries over to
// the next.
void TkvPDFSettingsDlg::Install(TkvCustomPDFDocument& document, QWidget* parent) {
  // The parent may go before the document does: the dialog then has none.
  document.SetSettingsDialog([owner = QPointer<QWidget>(parent)](TkvCustomPDFDocument& target) {
    TkvPDFSettingsDlg dialog(owner.data());
    // Binding has to come before exec: without a document, showEvent skips Showing and accept
    // writes nothing.
    dialog.Bind(&target);
    int result = dialog.exec();
    dialog.Unbind();
    // Any result but Accepted, such as closing with Escape, counts as Cancel.
    return result == QDialog::Accepted ? TkvCustomPDFDocument::kModalResultOk
                                       : TkvCustomPDFDocument::kModalResultCancel;
  });
}

// In this mode the dialog only displays: the four editable texts are locked, and accept closes
// without collecting, checking or applying values. Passing false restores all of it.
void TkvPDFSettingsDlg::SetInformationOnly(bool informationOnly) {
  FInformationOnly = informationOnly;
  for (QLineEdit* edit : {edtTitle, edtDocSubject, edtAuthor, edtKeywords}) {
    edit->setReadOnly(informationOnly);
  }
  chkOpenAfterSave->setEnabled(!informationOnly);
  // The loop starts at 1 to leave the General tab usable.
  for (int tab = 1; tab < pcSettings->count(); ++tab)
    pcSettings->setTabEnabled(tab, !informationOnly);
  btnCancel->setVisible(!informationOnly);
}

// The document is used without a null check because showEvent calls this only while one is bound.
void TkvPDFSettingsDlg::Showing() {
  TkvCustomPDFDocument& document = *Document();
  pcSettings->setCurrentIndex(0);
  TkvPDFInfo* info = document.DocInfo();
  auto wide = [](const std::u16string& text) { return QString::fromStdU16String(text); };
  // These are the texts against which Values detects edits, so they must be taken from the same
  // source as the fields, at the same moment. A document without information gives empty texts for
  // both.
  FShownTitle = info ? wide(info->Title()) : QString();
  FShownSubject = info ? wide(info->Subject()) : QString();
  FShownAuthor = info ? wide(info->Author()) : QString();
  FShownKeywords = info ? wide(info->Keywords()) : QString();
  edtTitle->setText(FShownTitle);
  edtDocSubject->setText(FShownSubject);
  edtAuthor->setText(FShownAuthor);
  edtKeywords->setText(FShownKeywords);
  edtCreator->setText(info ? wide(info->Creator()) : QString());
  edtProducer->setText(kProducer);
  TkvPDDocument* model = document.Document();
  // Version() supplies the digit after the point: 4 is shown as "1.4". The field stays blank when
  // there is no document model.
  edtVersion->setText(model ? QString("1.%1").arg(model->Version()) : QString());
  edtNoPages->setText(QString::number(document.PageCount()));

  chkCompress->setChecked(true);
  // setChecked raises toggled only on a change. The box may already be checked while the group is
  // still disabled from construction, so the group is enabled explicitly.
  grpCompressionType->setEnabled(true);
  cmbCompressionType->setCurrentIndex(0);
  // An earlier choice of Runlength may have left the level disabled; with Flate selected again it
  // has to be available.
  cmbCompressionLevel->setEnabled(true);
  cmbCompressionLevel->setCurrentIndex(1);
  chkEmailAfterSave->setChecked(document.EMailAfterSave);
  chkEnableEncryption->setChecked(false);
  // The box is connected through clicked, which setChecked does not raise, so the group has to be
  // disabled separately.
  grpEncryption->setEnabled(false);
  edtDuration->setText("1");
  TkvPDViewerPref* preferences = document.ViewerPreferences();
  // Without a preferences object the boxes keep the state they had, which is unticked in a new
  // dialog.
  if (preferences) {
    SetChecked(lstViewerPreferences, 0, preferences->HideToolbar());
    SetChecked(lstViewerPreferences, 1, preferences->HideMenubar());
    SetChecked(lstViewerPreferences, 2, preferences->HideWindowUI());
    SetChecked(lstViewerPreferences, 3, preferences->FitWindow());
    SetChecked(lstViewerPreferences, 4, preferences->CenterWindow());
    SetChecked(lstViewerPreferences, 5, preferences->DisplayDocTitle());
  }
}

// The order of the tests matters: the null test guards the two calls after it, and IsOwner decides
// only for an encrypted document. With no document bound the answer is true.
bool TkvPDFSettingsDlg::OwnerAccess() const {
  // A document without encryption has no owner password to prove: whoever has it owns it.
  TkvCustomPDFDocument* document = Document();
  return !document || !document->IsEncrypted() || document->IsOwner();
}

// Runs after the click has already changed the box, so checked is the new state and !checked
// restores the old one. A user without owner access gets the message, the old state back and a
// disabled group.
void TkvPDFSettingsDlg::EncryptionToggled(bool checked) {
  if (OwnerAccess()) {
    grpEncryption->setEnabled(checked);
    return;
  }
  Message(kOwnerOnlyMessage);
  chkEnableEncryption->setChecked(!checked);
  grpEncryption->setEnabled(false);
}

// Flate, index 0, opens the level list and selects 3, "Maximum". Runlength, index 1, closes it and
// selects 0, "None", so no Flate level lingers in what Values reads.
void TkvPDFSettingsDlg::CompressionTypeChosen(int index) {
  bool flate = index == 0;
  cmbCompressionLevel->setEnabled(flate);
  cmbCompressionLevel->setCurrentIndex(flate ? 3 : 0);
}

// Going back to "None" leaves the layout as it is; the single page layout set for an effect is not
// undone.
void TkvPDFSettingsDlg::TransitionChosen(int index) {
  if (index > 0) cmbPageLayout->setCurrentIndex(1);
}

// Setting the layout raises this signal again, and the test for index 1 ends the recursion. With
// "Dissolve" chosen, picking index 3 sets index 1; the nested call then gets 1 and does nothing.
void TkvPDFSettingsDlg::LayoutChosen(int index) {
  // Presentations show one page at a time.
  if (cmbTransition->currentIndex() > 0 && index != 1) cmbPageLayout->setCurrentIndex(1);
}

// A handler in OnMessage takes the place of the message box, so a caller that sets one sees the
// text without a modal window opening.
void TkvPDFSettingsDlg::Message(const QString& text) {
  if (OnMessage) {
    OnMessage(text);
  } else {
    QMessageBox::information(this, windowTitle(), text);
  }
}

// Reads the widgets as they stand, disabled ones included: passwords typed before encryption was
// switched off are still returned, and Encrypt tells whether the box is ticked.
TkvPDFSettingsValues TkvPDFSettingsDlg::Values() const {
  TkvPDFSettingsValues values;
  values.Title = edtTitle->text().toStdU16String();
  values.Subject = edtDocSubject->text().toStdU16String();
  values.Author = edtAuthor->text().toStdU16String();
  values.Keywords = edtKeywords->text().toStdU16String();
  // The flags compare with the text shown, not with the typing done: "Report" changed to "Report
  // 2" counts as edited, but changed back to "Report" it does not.
  values.TitleEdited = edtTitle->text() != FShownTitle;
  values.SubjectEdited = edtDocSubject->text() != FShownSubject;
  values.AuthorEdited = edtAuthor->text() != FShownAuthor;
  values.KeywordsEdited = edtKeywords->text() != FShownKeywords;
  values.OpenAfterSave = chkOpenAfterSave->isChecked();
  values.Encrypt = chkEnableEncryption->isChecked();
  values.OwnerPassword = Text(edtOwnerPassword);
  values.ConfirmOwnerPassword = Text(edtConfirmOwnerPassword);
  values.UserPassword = Text(edtUserPassword);
  values.ConfirmUserPassword = Text(edtConfirmUserPassword);
  values.Use128Bit = rb128Bit->isChecked();
  // Permissions must have room for every row of the list, eight at present, since the index is not
  // checked against its size.
  for (int i = 0; i < lstPermissions->count(); ++i) {
    values.Permissions[static_cast<size_t>(i)] = IsChecked(lstPermissions, i);
  }
  values.AllPages = rbAllPages->isChecked();
  values.Pages = Text(edtPages);
  values.EMailAfterSave = chkEmailAfterSave->isChecked();
  values.Host = Text(edtHost);
  values.UserID = Text(edtUserID);
  values.MailPassword = Text(edtMailPassword);
  values.From = Text(edtFrom);
  values.To = Text(edtTo);
  values.CC = Text(edtCC);
  values.BCC = Text(edtBCC);
  values.MailSubject = Text(edtMailSubject);
  values.Message = memMessage->toPlainText().toStdString();
  values.Compress = chkCompress->isChecked();
  values.CompressionType = cmbCompressionType->currentIndex();
  values.CompressionLevel = cmbCompressionLevel->currentIndex();
  return values;
}

// The order is collect, check, apply, close. In information mode, or with no document bound, OK
// goes straight to closing.
void TkvPDFSettingsDlg::accept() {
  if (!FInformationOnly && Document()) {
    TkvPDFSettingsValues values = Values();
    // An empty string means that nothing was found wrong. Otherwise the early return keeps the
    // dialog open with its input intact and the document not yet written to.
    std::string problem = TkvPDFSettingsWriteBack::Check(values, Document()->PageCount());
    if (!problem.empty()) {
      Message(QString::fromStdString(problem));
      return;
    }
    // Writing back comes before the base class call, which ends exec, so the values are applied by
    // the time the callback from Install reports OK.
    TkvPDFSettingsWriteBack::Apply(values, *Document());
  }
  QDialog::accept();
}
