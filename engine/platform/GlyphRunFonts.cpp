#include "platform/GlyphRunFonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QPainterPath>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <tuple>

#include "platform/PageCanvas.h"

namespace {

// Installed font files larger than this are not read to print with.
constexpr qint64 kMaxFontFile = qint64{64} << 20;
// The database's outline of a glyph may differ from the program's own by this much of an em
// (rounding); another font's glyph differs by far more.
constexpr double kOutlineTolerance = 0.02;

// Checks for a family and adds a font under it as one step, against other jobs' threads.
std::mutex& RegistrationMutex() {
  static std::mutex mutex;
  return mutex;
}

constexpr uint32_t Tag(const char (&name)[5]) {
  return uint32_t(uint8_t(name[0])) << 24 | uint32_t(uint8_t(name[1])) << 16 |
         uint32_t(uint8_t(name[2])) << 8 | uint32_t(uint8_t(name[3]));
}

// Big-endian numbers in bytes from a file; reads outside them fail.
class BigEndian {
 public:
  explicit BigEndian(const QByteArray& bytes) : FBytes(&bytes) {}
  bool Fits(qint64 offset, qint64 size) const {
    return offset >= 0 && size >= 0 && offset + size <= FBytes->size();
  }
  uint32_t Read(qint64 offset, int size) const {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = value << 8 | uint8_t(FBytes->at(offset + i));
    return value;
  }

 private:
  const QByteArray* FBytes;
};

void Append(QByteArray& out, uint32_t value, int size) {
  for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) out.append(char(value >> shift & 0xFF));
}

struct TTable {
  uint32_t Tag;
  QByteArray Data;
};

// The tables of a TrueType or OpenType program; false when the bytes are none (a collection
// included: which face is meant is not known).
bool ReadTables(const QByteArray& font, uint32_t& version, std::vector<TTable>& tables) {
  BigEndian in(font);
  if (!in.Fits(0, 12)) return false;
  version = in.Read(0, 4);
  if (version != 0x00010000 && version != Tag("true") && version != Tag("OTTO")) return false;
  const uint32_t count = in.Read(4, 2);
  if (!in.Fits(12, qint64{16} * count)) return false;
  for (uint32_t i = 0; i < count; ++i) {
    const qint64 record = 12 + qint64{16} * i;
    const uint32_t offset = in.Read(record + 8, 4), length = in.Read(record + 12, 4);
    if (!in.Fits(offset, length)) return false;
    tables.push_back({in.Read(record, 4), font.mid(offset, length)});
  }
  return true;
}

struct TName {
  uint16_t Platform, Encoding, Language, Id;
  QByteArray Text;
  auto Key() const { return std::tie(Platform, Encoding, Language, Id); }
};

// A naming table that calls the font family, keeping the old one's other names (its style and
// PostScript name among them).
QByteArray NameTable(const QByteArray& old, const QString& family) {
  std::vector<TName> names;
  BigEndian in(old);
  if (in.Fits(0, 6)) {
    const uint32_t count = in.Read(2, 2), storage = in.Read(4, 2);
    for (uint32_t i = 0; i < count && in.Fits(6 + qint64{12} * i, 12); ++i) {
      const qint64 record = 6 + qint64{12} * i;
      const auto id = uint16_t(in.Read(record + 6, 2));
      const uint32_t length = in.Read(record + 8, 2), offset = storage + in.Read(record + 10, 2);
      // Every name that could give the family (or name the font in full) is dropped.
      static constexpr uint16_t kFamilyNames[] = {1, 3, 4, 16, 17, 18, 21, 22};
      if (std::find(std::begin(kFamilyNames), std::end(kFamilyNames), id) !=
              std::end(kFamilyNames) ||
          !in.Fits(offset, length)) {
        continue;
      }
      names.push_back({uint16_t(in.Read(record, 2)), uint16_t(in.Read(record + 2, 2)),
                       uint16_t(in.Read(record + 4, 2)), id, old.mid(offset, length)});
    }
  }
  QByteArray wide;
  for (QChar c : family) Append(wide, c.unicode(), 2);
  for (uint16_t id : {1, 4}) {
    names.push_back({1, 0, 0, id, family.toLatin1()});
    names.push_back({3, 1, 0x409, id, wide});
  }
  std::sort(names.begin(), names.end(),
            [](const TName& a, const TName& b) { return a.Key() < b.Key(); });
  QByteArray table, strings;
  Append(table, 0, 2);
  Append(table, uint32_t(names.size()), 2);
  Append(table, uint32_t(6 + 12 * names.size()), 2);
  for (const TName& name : names) {
    for (uint32_t value :
         {uint32_t(name.Platform), uint32_t(name.Encoding), uint32_t(name.Language),
          uint32_t(name.Id), uint32_t(name.Text.size()), uint32_t(strings.size())}) {
      Append(table, value, 2);
    }
    strings += name.Text;
  }
  return table + strings;
}

uint32_t CheckSum(const QByteArray& data) {
  uint32_t sum = 0;
  for (qsizetype i = 0; i < data.size(); i += 4) {
    uint32_t word = 0;
    for (int j = 0; j < 4; ++j) word = word << 8 | (i + j < data.size() ? uint8_t(data[i + j]) : 0);
    sum += word;
  }
  return sum;
}

// The program with its family renamed; empty when it is not a TrueType or OpenType program
// (or a string in its naming table would not fit one).
QByteArray Renamed(const QByteArray& font, const QString& family) {
  uint32_t version = 0;
  std::vector<TTable> tables;
  if (!ReadTables(font, version, tables)) return {};
  auto name = std::find_if(tables.begin(), tables.end(),
                           [](const TTable& t) { return t.Tag == Tag("name"); });
  QByteArray names = NameTable(name == tables.end() ? QByteArray() : name->Data, family);
  if (names.size() > 0xFFFF) return {};
  if (name == tables.end()) {
    tables.push_back({Tag("name"), names});
  } else {
    name->Data = names;
  }
  std::sort(tables.begin(), tables.end(),
            [](const TTable& a, const TTable& b) { return a.Tag < b.Tag; });
  const auto count = uint32_t(tables.size());
  uint32_t power = 1, log = 0;
  while (power * 2 <= count) power *= 2, ++log;
  QByteArray out;
  Append(out, version, 4);
  Append(out, count, 2);
  Append(out, power * 16, 2);
  Append(out, log, 2);
  Append(out, count * 16 - power * 16, 2);
  qint64 offset = 12 + qint64{16} * count;
  for (const TTable& table : tables) {
    for (uint32_t value :
         {table.Tag, CheckSum(table.Data), uint32_t(offset), uint32_t(table.Data.size())}) {
      Append(out, value, 4);
    }
    offset += (table.Data.size() + 3) & ~qsizetype{3};
  }
  for (const TTable& table : tables) {
    out += table.Data;
    out.append((4 - table.Data.size() % 4) % 4, '\0');
  }
  return out;
}

// A Type 1 program (as a PDF embeds it, or segmented as in a .pfb file) with the family name
// in its clear text renamed; empty when it is not one or names no family.
QByteArray RenamedType1(const QByteArray& font, const QString& family) {
  // A .pfb file: segments, the first of them the clear text, each after a 6-byte header.
  const bool segmented = font.size() > 6 && uint8_t(font[0]) == 0x80 && font[1] == 1;
  qsizetype start = 0, end = font.indexOf("eexec");
  if (segmented) {
    start = 6;
    end = std::min<qsizetype>(
        font.size(), 6 + (uint8_t(font[2]) | uint8_t(font[3]) << 8 | uint8_t(font[4]) << 16 |
                          uint32_t(uint8_t(font[5])) << 24));
  }
  if (end < 0) return {};
  const qsizetype key = font.indexOf("/FamilyName", start);
  const qsizetype open = key < 0 || key >= end ? -1 : font.indexOf('(', key);
  const qsizetype close = open < 0 ? -1 : font.indexOf(')', open);
  if (close < 0 || close >= end) return {};
  QByteArray renamed = font.left(open + 1) + family.toLatin1() + font.mid(close);
  if (segmented) {
    const uint32_t length = uint32_t(end - 6 + renamed.size() - font.size());
    for (int i = 0; i < 4; ++i) renamed[2 + i] = char(length >> (8 * i) & 0xFF);
  }
  return renamed;
}

// A CFF INDEX: where each item's bytes start and end, and where the INDEX ends; false when
// the bytes at offset are not one.
bool ReadIndex(const QByteArray& font, qint64 offset, std::vector<std::pair<qint64, qint64>>& items,
               qint64& end) {
  BigEndian in(font);
  if (!in.Fits(offset, 2)) return false;
  const uint32_t count = in.Read(offset, 2);
  if (count == 0) {
    end = offset + 2;
    return true;
  }
  if (!in.Fits(offset + 2, 1)) return false;
  const int size = int(in.Read(offset + 2, 1));
  const qint64 offsets = offset + 3, data = offsets + qint64{count + 1} * size - 1;
  if (size < 1 || size > 4 || !in.Fits(offsets, qint64{count + 1} * size)) return false;
  for (uint32_t i = 0; i <= count; ++i) {
    const qint64 at = data + in.Read(offsets + qint64{i} * size, size);
    if (!in.Fits(at, 0) || (!items.empty() && at < items.back().second)) return false;
    if (i > 0) items.back().second = at;
    if (i < count) items.push_back({at, at});
  }
  end = items.back().second;
  return true;
}

// The string ID of the family name in a Top DICT (bytes start to end); -1 without one.
int64_t FamilyNameSid(const QByteArray& font, qint64 start, qint64 end) {
  BigEndian in(font);
  std::vector<int64_t> operands;
  for (qint64 at = start; at < end;) {
    const uint32_t b = in.Read(at, 1);
    if (b <= 21) {
      if (b == 3 && operands.size() == 1) return operands[0];
      at += b == 12 ? 2 : 1;
      operands.clear();
    } else if (b == 28 && at + 3 <= end) {
      operands.push_back(int16_t(in.Read(at + 1, 2)));
      at += 3;
    } else if (b == 29 && at + 5 <= end) {
      operands.push_back(int32_t(in.Read(at + 1, 4)));
      at += 5;
    } else if (b == 30) {
      // A real: nibbles up to the one that ends it.
      while (++at < end && (in.Read(at, 1) & 0x0F) != 0x0F && (in.Read(at, 1) >> 4) != 0x0F) {
      }
      ++at;
      operands.push_back(0);
    } else if (b >= 32 && b <= 246) {
      operands.push_back(int64_t(b) - 139);
      ++at;
    } else if (b >= 247 && b <= 254 && at + 2 <= end) {
      const int64_t w = in.Read(at + 1, 1);
      operands.push_back(b <= 250 ? (int64_t(b) - 247) * 256 + w + 108
                                  : -(int64_t(b) - 251) * 256 - w - 108);
      at += 2;
    } else {
      return -1;
    }
  }
  return -1;
}

// A name length bytes long (at least 6) to rename a font's family with, unique in the process;
// empty when none fits.
QByteArray UniqueName(qsizetype length) {
  static std::atomic<uint64_t> names{0};
  QByteArray name = "Ov" + QByteArray::number(qulonglong(++names), 36);
  return name.size() > length || length < 6 ? QByteArray() : name.leftJustified(length, 'x');
}

// A bare CFF program with the string its family is named by (the family name, else the font's
// name) overwritten by a unique name of its length (nothing moves, so no offset in the program
// changes); empty when it is not one or that string is too short to be made unique.
QByteArray RenamedCff(const QByteArray& font) {
  BigEndian in(font);
  if (!in.Fits(0, 4) || in.Read(0, 1) != 1) return {};
  std::vector<std::pair<qint64, qint64>> names, dicts, strings;
  qint64 end = 0;
  if (!ReadIndex(font, in.Read(2, 1), names, end) || names.size() != 1 ||
      !ReadIndex(font, end, dicts, end) || dicts.empty() || !ReadIndex(font, end, strings, end)) {
    return {};
  }
  // Strings 0 to 390 are the standard strings, which are not in the program.
  constexpr int64_t kStandardStrings = 391;
  const int64_t sid = FamilyNameSid(font, dicts[0].first, dicts[0].second);
  std::pair<qint64, qint64> target = names[0];
  if (sid >= kStandardStrings && sid - kStandardStrings < int64_t(strings.size())) {
    target = strings[size_t(sid - kStandardStrings)];
  } else if (sid >= 0) {
    return {};
  }
  const QByteArray name = UniqueName(target.second - target.first);
  if (name.isEmpty()) return {};
  QByteArray renamed = font;
  renamed.replace(target.first, name.size(), name);
  return renamed;
}

QByteArray ProgramOf(const TkvGlyphFont& font) {
  if (!font.Program.empty()) {
    return QByteArray(reinterpret_cast<const char*>(font.Program.data()),
                      static_cast<qsizetype>(font.Program.size()));
  }
  QFile file(QString::fromStdString(font.File));
  if (font.File.empty() || !file.open(QIODevice::ReadOnly) || file.size() > kMaxFontFile) return {};
  return file.readAll();
}

// Whether two outlines of a glyph at pixelSize are the same shape.
bool SameOutline(const QPainterPath& a, const QPainterPath& b, int pixelSize) {
  if (a.elementCount() != b.elementCount()) return false;
  const double tolerance = kOutlineTolerance * pixelSize;
  for (int i = 0; i < a.elementCount(); ++i) {
    const QPainterPath::Element &p = a.elementAt(i), &q = b.elementAt(i);
    if (p.type != q.type || std::fabs(p.x - q.x) > tolerance || std::fabs(p.y - q.y) > tolerance) {
      return false;
    }
  }
  return true;
}

}  // namespace

TkvGlyphRunFonts::TkvGlyphRunFonts() {
  static std::atomic<uint64_t> sessions{0};
  FSession = ++sessions;
}

TkvGlyphRunFonts::~TkvGlyphRunFonts() {
  std::vector<int> registrations;
  for (const auto& [id, face] : FFaces) {
    if (face.Registration >= 0) registrations.push_back(face.Registration);
  }
  FFaces.clear();
  std::lock_guard lock(RegistrationMutex());
  for (int registration : registrations) QFontDatabase::removeApplicationFont(registration);
}

QRawFont TkvGlyphRunFonts::Font(const TkvGlyphFont& font, uint32_t glyphIndex, int pixelSize) {
  if (pixelSize < 1 || pixelSize > kMaxPixelSize) return {};
  TFace& face = Face(font);
  if (face.Verdict == TVerdict::Bad) return {};
  QRawFont& drawn = face.Sizes[pixelSize];
  if (!drawn.isValid()) {
    QFont query = face.Query;
    query.setPixelSize(pixelSize);
    drawn = QRawFont::fromFont(query);
    if (!drawn.isValid()) return {};
  }
  if (face.Verdict == TVerdict::Unknown) Check(face, glyphIndex, drawn);
  return face.Verdict == TVerdict::Bad ? QRawFont() : drawn;
}

TkvGlyphRunFonts::TFace& TkvGlyphRunFonts::Face(const TkvGlyphFont& font) {
  auto [it, added] = FFaces.try_emplace(font.Id);
  if (added) Register(font, it->second);
  return it->second;
}

void TkvGlyphRunFonts::Register(const TkvGlyphFont& font, TFace& face) {
  const QByteArray program = ProgramOf(font);
  if (program.isEmpty()) return;
  // The program under a family of its own where its kind lets it be renamed.
  const QString unique = QStringLiteral("Orvex Glyphs %1-%2").arg(FSession).arg(font.Id);
  QByteArray chosen = Renamed(program, unique);
  if (chosen.isEmpty()) chosen = RenamedType1(program, unique);
  if (chosen.isEmpty()) chosen = RenamedCff(program);
  if (chosen.isEmpty()) chosen = program;
  face.Probe = QRawFont(chosen, 50, QFont::PreferNoHinting);
  const QString family = face.Probe.familyName();
  if (!face.Probe.isValid() || family.isEmpty()) return;
  std::lock_guard lock(RegistrationMutex());
  // A family already known would make the database choose between two fonts.
  if (QFontDatabase::hasFamily(family)) return;
  face.Registration = QFontDatabase::addApplicationFontFromData(chosen);
  if (face.Registration < 0) return;
  if (QFontDatabase::applicationFontFamilies(face.Registration) != QStringList{family}) {
    QFontDatabase::removeApplicationFont(face.Registration);
    face.Registration = -1;
    return;
  }
  face.Query = QFont(family);
  face.Query.setWeight(QFont::Weight(face.Probe.weight()));
  face.Query.setStyle(face.Probe.style());
  face.Query.setHintingPreference(QFont::PreferNoHinting);
  face.Query.setStyleStrategy(QFont::NoFontMerging);
  face.Verdict = TVerdict::Unknown;
}

void TkvGlyphRunFonts::Check(TFace& face, uint32_t glyphIndex, const QRawFont& drawn) {
  face.Probe.setPixelSize(drawn.pixelSize());
  const QPainterPath expected = face.Probe.pathForGlyph(glyphIndex);
  const QPainterPath actual = drawn.pathForGlyph(glyphIndex);
  // An empty glyph (a space) tells nothing: the next one decides.
  if (expected.isEmpty() && actual.isEmpty()) return;
  face.Verdict = SameOutline(expected, actual, static_cast<int>(drawn.pixelSize())) ? TVerdict::Good
                                                                                    : TVerdict::Bad;
}
