// Encrypted copies: the /Encrypt dictionary and /ID, what is encrypted and what is not, and
// copies of encrypted documents.
#include <gtest/gtest.h>

#include "PdfBuilder.h"
#include "SaveFixture.h"
#include "TestSupport.h"
#include "base/CodePage.h"
#include "document/PDBaseDoc.h"
#include "document/PDBaseExceptions.h"
#include "document/PDDocInfo.h"
#include "document/PDPage.h"
#include "objects/PDArray.h"
#include "objects/PDDictionary.h"
#include "objects/PDName.h"
#include "objects/PDStream.h"
#include "objects/PDString.h"
#include "writer/PDStreamData.h"
#include "writer/PDWriter.h"
#include "writer/PDWriterExceptions.h"

namespace {

const std::string kContent = "BT /F1 12 Tf 10 10 Td (Secret text) Tj ET";
// Four marker bytes, twelve of text and two more make the 18. It is no decodable image, so the
// tests compare its stored bytes and do not decode it.
const std::string kJpeg("\xFF\xD8\xFF\xE0 jpeg bytes \xFF\xD9", 18);

// The document holds what encryption has to reach: a content stream, an image that is already
// compressed, Info strings in literal and hexadecimal UTF-16 form, and a string inside an
// annotation. trailerExtra is appended directly after the /Info reference, so it must begin with a
// space.
std::string Plain(const std::string& trailerExtra = "") {
  return OnePageDocument(
             "/MediaBox [0 0 200 200] /Contents 4 0 R /Resources << /XObject "
             "<< /Im 6 0 R >> >> /Annots [7 0 R]")
      .Stream(4, "", kContent)
      .Object(5, "<< /Title (A title) /Author <FEFF00C9> /Keywords (k1 k2) >>")
      .Stream(6, "/Subtype /Image /Width 1 /Height 1 /Filter /DCTDecode", kJpeg)
      .Object(7, "<< /Type /Annot /Subtype /Text /Rect [0 0 1 1] /Contents (note) >>")
      .Build("/Root 1 0 R /Info 5 0 R" + trailerExtra);
}

// Makes a full, not incremental, save of the source under the passwords "user" and "owner". The
// flag picks between the 40-bit and the 128-bit level.
std::string Encrypted(bool use128Bit, const std::string& source = Plain()) {
  TkvPDPermissions permissions = EncryptionPermissions("user", "owner", use128Bit);
  return Save(OpenedPdf(source).Document(), false, &permissions);
}

// The pointer is dereferenced unchecked, so the file must have been opened from an encrypted copy.
TkvPDDictionary& EncryptDict(OpenedPdf& pdf) {
  return *pdf.Base().EncryptDict();
}

// The page's content and its image, found through the page: a copy renumbers them.
TkvPDStream* PageStream(OpenedPdf& pdf, bool image) {
  // The casts are unchecked: this fits pages built like the one in Plain(), with an XObject named
  // Im in their resources.
  TkvPDDictionary* page = pdf.Document().Page(1)->Dict();
  TkvPDBaseObject* stream = page->Lookup("Contents");
  if (image) {
    auto* xobjects = static_cast<TkvPDDictionary*>(
        static_cast<TkvPDDictionary*>(page->Lookup("Resources"))->Lookup("XObject"));
    stream = xobjects->Lookup("Im");
  }
  return static_cast<TkvPDStream*>(stream);
}

// ReadAll decrypts and decodes, so the result can be compared with kContent whatever filter the
// save applied.
std::string Content(OpenedPdf& pdf) {
  return PageStream(pdf, false)->ReadAll();
}

std::u16string Text(OpenedPdf& pdf, const char* key) {
  return pdf.Document().DocInfo()->WideText(key);
}

}  // namespace

// V, R and Length are the values expected in the /Encrypt dictionary for the chosen key size.
struct LevelCase {
  bool Use128Bit;
  int V;
  int R;
  int Length;
};

class EncryptedLevelTest : public testing::TestWithParam<LevelCase> {};

TEST_P(EncryptedLevelTest, EncryptDictionaryAndIdentifier) {
  OpenedPdf saved(Encrypted(GetParam().Use128Bit), "user");
  TkvPDDictionary& dict = EncryptDict(saved);
  EXPECT_EQ(dict.LookupName("Filter"), "Standard");
  EXPECT_EQ(dict.LookupInt("V", 0), GetParam().V);
  EXPECT_EQ(dict.LookupInt("R", 0), GetParam().R);
  EXPECT_EQ(dict.LookupInt("Length", 0), GetParam().Length);
  for (const char* key : {"O", "U"}) {
    auto* value = static_cast<TkvPDString*>(dict.Lookup(key));
    ASSERT_NE(value, nullptr);
    // Revisions 2 and 3 of the standard handler store both password entries as 32 bytes.
    EXPECT_EQ(value->Bytes().size(), 32u) << key;
  }
  EXPECT_FALSE(saved.Base().FileID(0).empty());
  // Plain() has no /ID, so the save makes one and writes it as both halves.
  EXPECT_EQ(saved.Base().FileID(0), saved.Base().FileID(1));
}

TEST_P(EncryptedLevelTest, OpensWithEitherPasswordAndReadsAsTheOriginal) {
  std::string file = Encrypted(GetParam().Use128Bit);
  // The search runs over the raw file, where the text would show if the strings or the stream had
  // been left in clear.
  EXPECT_EQ(file.find("Secret text"), std::string::npos);
  EXPECT_EQ(file.find("A title"), std::string::npos);
  EXPECT_THROW(OpenedPdf(file, "wrong"), ExPasswordRequired);
  for (const char* password : {"user", "owner"}) {
    OpenedPdf saved(file, password);
    EXPECT_EQ(saved.Base().OwnerAccess(), std::string(password) == "owner");
    EXPECT_EQ(Content(saved), kContent);
    EXPECT_EQ(CodePage::WideToUtf8(Text(saved, "Title")), "A title");
    // The source stores this author as <FEFF00C9>, which is U+00C9 and so C3 89 in UTF-8.
    EXPECT_EQ(CodePage::WideToUtf8(Text(saved, "Author")), "\xC3\x89");
    // This string lies in a dictionary reached through the page's array, which shows that strings
    // outside the Info dictionary are encrypted and decrypted too.
    auto* annots = static_cast<TkvPDArray*>(saved.Document().Page(1)->Dict()->Lookup("Annots"));
    auto* annot = static_cast<TkvPDDictionary*>(annots->Get(0));
    EXPECT_EQ(static_cast<TkvPDString*>(annot->Lookup("Contents"))->TextValue(), "note");
  }
}

TEST_P(EncryptedLevelTest, ImageDataKeepsItsCompression) {
  OpenedPdf saved(Encrypted(GetParam().Use128Bit), "user");
  TkvPDStream* image = PageStream(saved, true);
  EXPECT_EQ(image->Dict()->LookupName("Filter"), "DCTDecode");
  // The length can stay at 18 because these levels use RC4, which does not change the size of the
  // data. Under AES the same bytes would take 48: a 16-byte initialization vector and 32 bytes of
  // padded data.
  EXPECT_EQ(image->Dict()->LookupInt("Length", 0), static_cast<int>(kJpeg.size()));
  EXPECT_EQ(TkvPDStreamData::StoredBytes(*image), kJpeg);  // decrypted, not decoded
}

// The rows are 40-bit RC4 (V 1, R 2) and 128-bit RC4 (V 2, R 3).
INSTANTIATE_TEST_SUITE_P(Levels, EncryptedLevelTest,
                         testing::Values(LevelCase{false, 1, 2, 40}, LevelCase{true, 2, 3, 128}));

TEST(EncryptedSaveTest, PermissionsArePackedIntoP) {
  TkvPDPermissions all = EncryptionPermissions("u", "o", false);
  // The helper already grants print and copy; these six complete the set.
  all.AllowModify = all.AllowAnnotation = all.AllowFormFill = all.AllowAccessibility =
      all.AllowDocAssembly = all.AllowHighResPrint = true;
  OpenedPdf saved(Save(OpenedPdf(Plain()).Document(), false, &all), "u");
  // -4 has every bit set but the two lowest, which the format reserves as zero.
  EXPECT_EQ(EncryptDict(saved).LookupInt("P", 0), -4);

  TkvPDPermissions some = EncryptionPermissions("u", "o", true);  // print and copy
  OpenedPdf limited(Save(OpenedPdf(Plain()).Document(), false, &some), "u");
  // -3884 is -4096 + 212: the high bits are all set, and 212 is 4 for print, 16 for copy and 64 +
  // 128 for two reserved bits that must be one.
  EXPECT_EQ(EncryptDict(limited).LookupInt("P", 0), -3884);
  // Reading the flags back from the reopened file checks the unpacking of P as well as the
  // packing.
  const TkvPDPermissions& granted = limited.Document().Permissions();
  EXPECT_TRUE(granted.AllowPrint && granted.AllowCopy);
  EXPECT_FALSE(granted.AllowModify || granted.AllowAnnotation || granted.AllowHighResPrint);
}

TEST(EncryptedSaveTest, ACopyOfAnEncryptedDocumentIsEncryptedAgain) {
  // Opened with the user password, saved without settings of its own.
  OpenedPdf opened(Encrypted(true), "user");
  std::string copy = Save(opened.Document());
  OpenedPdf saved(copy, "user");
  // No settings were passed to this save, so V, R and the key length must come from the opened
  // file.
  EXPECT_EQ(EncryptDict(saved).LookupInt("V", 0), 2);
  EXPECT_EQ(EncryptDict(saved).LookupInt("R", 0), 3);
  EXPECT_EQ(EncryptDict(saved).LookupInt("Length", 0), 128);
  // The source came from a fresh save and has equal halves already, so this holds whether the copy
  // keeps that pair or makes a new one.
  EXPECT_EQ(saved.Base().FileID(0), saved.Base().FileID(1));
  EXPECT_EQ(Content(saved), kContent);
  EXPECT_EQ(copy.find("Secret text"), std::string::npos);
}

TEST(EncryptedSaveTest, ACopyMadeByTheOwnerKeepsTheUsersRestrictions) {
  TkvPDPermissions printAndCopy = EncryptionPermissions("user", "owner", true);
  std::string restricted = Save(OpenedPdf(Plain()).Document(), false, &printAndCopy);
  OpenedPdf owner(restricted, "owner");
  std::string copy = Save(owner.Document());
  for (const char* password : {"user", "owner"}) {
    OpenedPdf saved(copy, password);
    // The owner may do everything with the opened file, but the copy must carry the stored -3884
    // and not the owner's full rights, or users would gain permissions by it.
    EXPECT_EQ(EncryptDict(saved).LookupInt("P", 0), -3884) << password;
    EXPECT_EQ(saved.Base().OwnerAccess(), std::string(password) == "owner");
  }
}

TEST(EncryptedSaveTest, EveryCopyGetsItsOwnFileIdentifier) {
  OpenedPdf first(Encrypted(true), "user");
  OpenedPdf second(Encrypted(true), "user");
  // Both copies come from the same source with the same settings, so a difference can arise only
  // from the identifier being made anew for each save.
  EXPECT_NE(first.Base().FileID(0), second.Base().FileID(0));
}

TEST(EncryptedSaveTest, ALiteralIdentifierIsReplacedByHexStrings) {
  // The identifier enters the key: written as the hex digits in a literal string it would
  // stand for other bytes than the ones the key was made with.
  std::string source = Plain(" /ID [(literal id one) (literal id two)]");
  std::string file = Encrypted(true, source);
  // The writer puts a space after the bracket, so "/ID [ <" shows that the first half is a
  // hexadecimal string. An unencrypted copy may keep a literal one, as FullSaveTest expects.
  EXPECT_NE(LastTrailer(file).find("/ID [ <"), std::string::npos) << LastTrailer(file);
  OpenedPdf saved(file, "user");
  // The content reads correctly only if the reader derives its key from the same identifier bytes
  // the writer used.
  EXPECT_EQ(Content(saved), kContent);
}

TEST(EncryptedSaveTest, InfoTextAlreadyInUnicodeIsNotWidenedAgain) {
  std::string title = "FEFF";
  // With the leading FEFF the title has 4 + 300 * 4 = 1204 digits.
  for (int i = 0; i < 300; ++i) title += "0416";  // a title longer than 999 hex digits
  std::string source = OnePageDocument("/MediaBox [0 0 10 10]")
                           .Object(5, "<< /Title <" + title + "> /Subject (plain) >>")
                           .Build("/Root 1 0 R /Info 5 0 R");
  OpenedPdf saved(Encrypted(true, source), "user");
  // Widening the title a second time would turn its bytes into separate characters, and it would
  // no longer be 300 times U+0416.
  EXPECT_EQ(Text(saved, "Title"), std::u16string(300, u'\u0416'));
  EXPECT_EQ(Text(saved, "Subject"), u"plain");
  auto* subject = static_cast<TkvPDString*>(
      static_cast<TkvPDDictionary*>(saved.Base().Info())->Lookup("Subject"));
  // The plain subject, by contrast, is stored as UTF-16 with a byte order mark: 2 + 5 * 2 = 12
  // bytes. The length is explicit because the text contains zero bytes.
  EXPECT_EQ(subject->Bytes(), std::string("\xFE\xFF\0p\0l\0a\0i\0n", 12));
}

// These are the bits of the settings' own UserPermissions, not those of /P: copy is bit 0 here but
// has the value 16 in /P. A change to one numbering must not be carried over to the other.
TEST(EncryptedSaveTest, SetSecurityPacksEachPermissionToItsBit) {
  struct Case {
    bool TkvPDPermissions::*Flag;
    int Bit;
  };
  const Case cases[] = {
      {&TkvPDPermissions::AllowCopy, 0},        {&TkvPDPermissions::AllowModify, 1},
      {&TkvPDPermissions::AllowPrint, 2},       {&TkvPDPermissions::AllowAnnotation, 3},
      {&TkvPDPermissions::AllowFormFill, 4},    {&TkvPDPermissions::AllowAccessibility, 5},
      {&TkvPDPermissions::AllowDocAssembly, 6}, {&TkvPDPermissions::AllowHighResPrint, 7}};
  for (const Case& c : cases) {
    // A new record and a new document for each case leave a single flag set, so the comparison
    // with one shifted bit also catches a flag that sets a second bit.
    TkvPDPermissions permissions;
    permissions.EncryptionEnabled = true;
    permissions.*c.Flag = true;
    TkvPDDocument document;
    document.SetSecurity(permissions, "");
    ASSERT_NE(document.SaveEncryption(), nullptr);
    EXPECT_EQ(document.SaveEncryption()->UserPermissions, 1 << c.Bit) << c.Bit;
  }
  // A record without encryption leaves the settings an earlier call made.
  TkvPDDocument document;
  // The first call sets 128-bit encryption; the second passes a default record, in which
  // encryption is not enabled.
  document.SetSecurity(EncryptionPermissions("u", "o", true), "");
  document.SetSecurity(TkvPDPermissions{}, "");
  ASSERT_NE(document.SaveEncryption(), nullptr);
  EXPECT_EQ(document.SaveEncryption()->Level, TkvPDFEncryptionLevel::el128Bit);
  EXPECT_EQ(document.SaveEncryption()->UserPassword, "u");
}

TEST(EncryptedSaveTest, AnEncryptionTheWriterCannotProduceIsRefused) {
  // A level the writer does not know: the copy would come out unreadable, or unencrypted,
  // so none is written.
  OpenedPdf source(Plain());
  TkvEncryptionSettings settings;
  settings.Enabled = true;
  // The cast makes a value that matches none of the levels used in these tests, and passing the
  // settings straight to the writer lets it get there.
  settings.Level = static_cast<TkvPDFEncryptionLevel>(9);
  TkvMemoryDataStream output;
  TkvPDWriter writer(source.Base(), TkvPDSaveOptions{}, &settings, 4);
  EXPECT_THROW(writer.Write(&output), ExUnsupportedSaveEncryption);
  // The refusal has to come before the first byte is written, or the caller would be left with a
  // broken file.
  EXPECT_EQ(output.Size(), 0);
}

// Level and EncryptMetadata go into the settings; V, R, Length and Method are what the saved
// /Encrypt dictionary must show, Method being the /CFM of its crypt filter.
struct AesCase {
  const char* Name;
  TkvPDFEncryptionLevel Level;
  bool EncryptMetadata;
  int V, R, Length;
  const char* Method;
};

class AesSaveTest : public testing::TestWithParam<AesCase> {
 protected:
  static constexpr const char* kMetadata = "<x:xmpmeta>words of the metadata</x:xmpmeta>";
  // The same in hexadecimal, as the file stores it: a filtered stream is not compressed
  // again, so the saved file shows these digits exactly when the metadata is in clear.
  static constexpr const char* kMetadataHex =
      "3C783A786D706D6574613E776F726473206F6620746865206D657461646174613C2F783A786D706D6574613E";

  // Plain()'s objects and a page with a metadata stream, saved with the case's settings.
  static std::string Saved(const AesCase& c) {
    // The metadata goes in as hexadecimal digits closed by the ">" that ASCIIHexDecode needs as
    // its end mark. The settings are then handed to the writer directly, since the permissions
    // helper used above chooses only between 40 and 128 bits.
    OpenedPdf source(OnePageDocument("/MediaBox [0 0 200 200] /Contents 4 0 R /Resources "
                                     "<< /XObject << /Im 6 0 R >> >> /Metadata 8 0 R")
                         .Stream(4, "", kContent)
                         .Object(5, "<< /Title (A title) >>")
                         .Stream(6, "/Subtype /Image /Width 1 /Height 1 /Filter /DCTDecode", kJpeg)
                         .Stream(8, "/Type /Metadata /Subtype /XML /Filter /ASCIIHexDecode",
                                 std::string(kMetadataHex) + ">")
                         .Build("/Root 1 0 R /Info 5 0 R"),
                     "");
    TkvEncryptionSettings settings;
    settings.Enabled = true;
    settings.Level = c.Level;
    settings.UserPassword = "user";
    settings.OwnerPassword = "owner";
    settings.UserPermissions = kAllPermissions;
    settings.EncryptMetadata = c.EncryptMetadata;
    TkvMemoryDataStream output;
    TkvPDWriter writer(source.Base(), TkvPDSaveOptions{}, &settings, 4);
    writer.Write(&output);
    return std::string(output.Bytes().begin(), output.Bytes().end());
  }
};

TEST_P(AesSaveTest, OpensWithEitherPasswordAndReadsAsTheOriginal) {
  const AesCase& c = GetParam();
  std::string file = Saved(c);
  EXPECT_EQ(file.find("Secret text"), std::string::npos);
  EXPECT_EQ(file.find("A title"), std::string::npos);
  EXPECT_THROW(OpenedPdf(file, "wrong"), ExPasswordRequired);
  for (const char* password : {"user", "owner"}) {
    OpenedPdf saved(file, password);
    TkvPDDictionary& dict = EncryptDict(saved);
    EXPECT_EQ(dict.LookupInt("V", 0), c.V);
    EXPECT_EQ(dict.LookupInt("R", 0), c.R);
    EXPECT_EQ(dict.LookupInt("Length", 0), c.Length);
    // From V 4 on, the cipher is named by a crypt filter in /CF, so V and R alone do not tell
    // which method was used.
    auto* filters = static_cast<TkvPDDictionary*>(dict.Lookup("CF"));
    ASSERT_NE(filters, nullptr);
    auto* standard = static_cast<TkvPDDictionary*>(filters->Lookup("StdCF"));
    ASSERT_NE(standard, nullptr);
    EXPECT_EQ(standard->LookupName("CFM"), c.Method);
    EXPECT_EQ(saved.Base().OwnerAccess(), std::string(password) == "owner");
    EXPECT_EQ(Content(saved), kContent) << c.Name << " " << password;
    EXPECT_EQ(CodePage::WideToUtf8(Text(saved, "Title")), "A title");
    // Getting exactly the 18 bytes back shows that the initialization vector and the padding have
    // been removed.
    EXPECT_EQ(TkvPDStreamData::StoredBytes(*PageStream(saved, true)), kJpeg);
    auto* metadata =
        static_cast<TkvPDStream*>(saved.Document().Page(1)->Dict()->Lookup("Metadata"));
    ASSERT_NE(metadata, nullptr);
    // This must hold in clear as well: the reader has to leave such metadata undecrypted, or it
    // would garble it.
    EXPECT_EQ(metadata->ReadAll(), kMetadata);
  }
  // Both sides are truth values: the digits must be found when EncryptMetadata is false and must
  // be missing when it is true.
  EXPECT_EQ(file.find(kMetadataHex) != std::string::npos, !c.EncryptMetadata)
      << "the metadata is encrypted unless the settings keep it in clear";
}

TEST_P(AesSaveTest, ACopyWithoutNewSettingsKeepsTheEncryption) {
  // Saved again by its user, the copy is AES-encrypted as before, never in clear.
  const AesCase& c = GetParam();
  OpenedPdf opened(Saved(c), "user");
  std::string copy = Save(opened.Document());
  EXPECT_EQ(copy.find("Secret text"), std::string::npos);
  OpenedPdf saved(copy, "user");
  // Save got no settings, so an AES file that came out with another V or R would have lost its own
  // encryption.
  EXPECT_EQ(EncryptDict(saved).LookupInt("V", 0), c.V);
  EXPECT_EQ(EncryptDict(saved).LookupInt("R", 0), c.R);
  EXPECT_EQ(Content(saved), kContent);
}

TEST_P(AesSaveTest, AnIncrementalSaveEncryptsWhatItAppendsLikeTheFile) {
  const AesCase& c = GetParam();
  std::string file = Saved(c);
  std::string grown;
  {
    OpenedPdf opened(file, "user");
    opened.Document().DocInfo()->SetTitle("Another title");
    // The flag asks for an incremental save, which appends the changed objects and leaves the
    // earlier bytes in place.
    grown = Save(opened.Document(), true);
  }
  ASSERT_GT(grown.size(), file.size());
  EXPECT_EQ(grown.find("Another title"), std::string::npos);
  // The change was saved under the user password and is read under the owner's: both must lead to
  // the same file key, for old and appended objects alike.
  OpenedPdf saved(grown, "owner");
  EXPECT_EQ(CodePage::WideToUtf8(Text(saved, "Title")), "Another title");
  EXPECT_EQ(Content(saved), kContent);
}

// Metadata in clear is tried with AES-128 alone. The names go through CaseName because test names
// may hold just letters, digits and underscores, which "AES-128 clear metadata" does not meet.
INSTANTIATE_TEST_SUITE_P(
    Levels, AesSaveTest,
    testing::Values(
        AesCase{"AES-128", TkvPDFEncryptionLevel::elAES128Bit, true, 4, 4, 128, "AESV2"},
        AesCase{"AES-128 clear metadata", TkvPDFEncryptionLevel::elAES128Bit, false, 4, 4, 128,
                "AESV2"},
        AesCase{"AES-256", TkvPDFEncryptionLevel::elAES256Bit, true, 5, 6, 256, "AESV3"}),
    [](const auto& info) { return TestSupport::CaseName(info.index, info.param.Name); });

// A stream that names its own crypt filter (an attachment or metadata left readable, say)
// reads through it, and a copy that is encrypted afresh or not at all drops it: the copy's
// data is plain under the copy's own encryption, which a reader would otherwise skip
// (Identity) or look up among crypt filters the copy does not define.
TEST(EncryptedSaveTest, AStreamsOwnCryptFilterIsDroppedFromAFreshCopy) {
  const std::string words = "words of an attachment";
  struct Chain {
    const char* Dict;
    std::string Data;
    const char* FilterLeft;  // the copy's /Filter, empty for none
  };
  // The first chain has Crypt as its sole filter; in the second it stands before ASCIIHexDecode,
  // with a parameter array that has one entry per filter. There Crypt has to go from both arrays
  // while the hexadecimal filter and its data stay.
  const Chain chains[] = {
      {"/Filter /Crypt /DecodeParms << /Type /CryptFilterDecodeParms /Name /Identity >>", words,
       ""},
      {"/Filter [/Crypt /ASCIIHexDecode] /DecodeParms [<< /Name /Identity >> null]",
       "776F726473206F6620616E206174746163686D656E74>", "ASCIIHexDecode"},
  };
  for (const Chain& chain : chains) {
    OpenedPdf source(OnePageDocument("/MediaBox [0 0 200 200] /Thumb 8 0 R")
                         .Stream(8, chain.Dict, chain.Data)
                         .Build("/Root 1 0 R"),
                     "");
    auto attachment = [](OpenedPdf& pdf) {
      return static_cast<TkvPDStream*>(pdf.Document().Page(1)->Dict()->Lookup("Thumb"));
    };
    // Checked on the source first, so that a later mismatch points to the copy and not to the
    // reading of the chain.
    ASSERT_EQ(attachment(source)->ReadAll(), words) << chain.Dict;

    TkvEncryptionSettings aes;
    aes.Enabled = true;
    aes.Level = TkvPDFEncryptionLevel::elAES128Bit;
    aes.UserPassword = "user";
    aes.OwnerPassword = "owner";
    aes.UserPermissions = kAllPermissions;
    TkvMemoryDataStream encrypted;
    TkvPDWriter(source.Base(), TkvPDSaveOptions{}, &aes, 4).Write(&encrypted);

    // Each source is copied once without encryption and once under AES-128; the filter must be
    // gone from both.
    const std::pair<std::string, const char*> copies[] = {
        {Save(source.Document()), ""},
        {std::string(encrypted.Bytes().begin(), encrypted.Bytes().end()), "user"},
    };
    for (const auto& [file, password] : copies) {
      OpenedPdf copy(file, password);
      TkvPDStream* stream = attachment(copy);
      ASSERT_NE(stream, nullptr);
      EXPECT_EQ(stream->ReadAll(), words) << chain.Dict << " / password " << password;
      TkvPDBaseObject* filter = stream->Dict()->Lookup("Filter");
      // /Filter may be a name or an array. Taking the first entry is enough, because a Crypt
      // filter left in place would stand there.
      std::string left =
          !filter ? ""
          : filter->IsArray()
              ? static_cast<TkvPDName*>(static_cast<TkvPDArray*>(filter)->Get(0))->Value()
              : static_cast<TkvPDName*>(filter)->Value();
      // Data left without a filter is compressed like any other.
      EXPECT_EQ(left, *chain.FilterLeft ? chain.FilterLeft : "FlateDecode") << chain.Dict;
    }
  }
}
