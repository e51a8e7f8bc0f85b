#pragma once

#include <functional>

#include "kvBaseDlg.h"
#include "kvSettingsValues.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

// "Document Settings and Preferences": what a document says about itself and the options
// of the next save, on five tabs (General, Security, View, Email, Compress). OK checks the
// values (passwords against their confirmations, the presentation's page range) and writes
// back what a save uses: open after save, the mail settings (held only), the compression, the
// information texts the user changed and the encryption the user asked for. Widgets carry
// object names (edtTitle, chkEnableEncryption, cmbCompressionType ...) for tests and styles.
class TkvPDFSettingsDlg : public TkvBaseDlg {
  Q_OBJECT

 public:
  static constexpr const char* kOwnerOnlyMessage =
      "Only the owner can change the encryption settings";

  explicit TkvPDFSettingsDlg(QWidget* parent = nullptr);

  // Makes document show this dialog (created for each save, modal) when its ShowSetupDialog
  // asks for it; OK lets the save go on, Cancel stops it.
  static void Install(TkvCustomPDFDocument& document, QWidget* parent = nullptr);

  // Shows the information only: nothing can be edited, OK writes nothing back, there is no
  // Cancel. For a document that is being looked at rather than saved.
  void SetInformationOnly(bool informationOnly);

  // What the dialog holds now.
  TkvPDFSettingsValues Values() const;
  // How messages reach the user; by default an information box.
  std::function<void(const QString&)> OnMessage;

 public slots:
  void accept() override;

 protected:
  void Showing() override;

 private:
  QWidget* CreateGeneralTab();
  QWidget* CreateSecurityTab();
  QWidget* CreateViewTab();
  QWidget* CreateEmailTab();
  QWidget* CreateCompressTab();
  void EncryptionToggled(bool checked);
  void CompressionTypeChosen(int index);
  void TransitionChosen(int index);
  void LayoutChosen(int index);
  void Message(const QString& text);
  bool OwnerAccess() const;

  QTabWidget* pcSettings;
  QLineEdit* edtTitle;
  QLineEdit* edtDocSubject;
  QLineEdit* edtAuthor;
  QLineEdit* edtKeywords;
  QLineEdit* edtCreator;
  QLineEdit* edtProducer;
  QLineEdit* edtVersion;
  QLineEdit* edtNoPages;
  QCheckBox* chkOpenAfterSave;
  QCheckBox* chkEnableEncryption;
  QWidget* grpEncryption;
  QLineEdit* edtOwnerPassword;
  QLineEdit* edtConfirmOwnerPassword;
  QLineEdit* edtUserPassword;
  QLineEdit* edtConfirmUserPassword;
  QRadioButton* rb40Bit;
  QRadioButton* rb128Bit;
  QListWidget* lstPermissions;
  QComboBox* cmbPageLayout;
  QComboBox* cmbPageMode;
  QComboBox* cmbTransition;
  QLineEdit* edtDuration;
  QRadioButton* rbAllPages;
  QRadioButton* rbPages;
  QLineEdit* edtPages;
  QListWidget* lstViewerPreferences;
  QCheckBox* chkEmailAfterSave;
  QGroupBox* grpMailServer;
  QGroupBox* grpMailAddresses;
  QGroupBox* grpMailMessage;
  QLineEdit* edtHost;
  QLineEdit* edtUserID;
  QLineEdit* edtMailPassword;
  QLineEdit* edtFrom;
  QLineEdit* edtTo;
  QLineEdit* edtCC;
  QLineEdit* edtBCC;
  QLineEdit* edtMailSubject;
  QPlainTextEdit* memMessage;
  QCheckBox* chkCompress;
  QGroupBox* grpCompressionType;
  QComboBox* cmbCompressionType;
  QComboBox* cmbCompressionLevel;
  QPushButton* btnOK;
  QPushButton* btnCancel;

  // The four editable texts as shown, to tell which the user changed.
  QString FShownTitle, FShownSubject, FShownAuthor, FShownKeywords;
  bool FInformationOnly = false;
};
