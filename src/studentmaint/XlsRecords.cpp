#include "studentmaint/XlsRecords.h"

#include <QByteArray>
#include <QFile>
#include <QList>

namespace vx::studentmaint {

namespace {

constexpr quint32 kLastSectorId = 0xFFFFFFF9; // higher ids mark free, end-of-chain and table sectors
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint16 kBof = 0x0809, kEof = 0x000A, kBoundSheet = 0x0085, kFormula = 0x0006;

quint16 u16(const QByteArray& b, qsizetype at)
{
    return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8);
}

quint32 u32(const QByteArray& b, qsizetype at)
{
    return quint32(u16(b, at)) | quint32(u16(b, at + 2)) << 16;
}

// The sectors of a chain joined: sector id lies at (id + skip) * size of source; table links each
// to the next. nullopt for a chain that leaves the source or the table, or loops.
std::optional<QByteArray> readChain(const QByteArray& source, qsizetype size, qsizetype skip,
                                    const QList<quint32>& table, quint32 start)
{
    QByteArray out;
    for (qsizetype steps = 0; start != kEndOfChain; ++steps) {
        if (start >= quint32(table.size()) || steps >= table.size())
            return std::nullopt;
        const qsizetype at = (qsizetype(start) + skip) * size;
        if (at >= source.size())
            return std::nullopt;
        out += source.mid(at, size);
        start = table[start];
    }
    return out;
}

QList<quint32> idsOf(const QByteArray& bytes)
{
    QList<quint32> ids;
    for (qsizetype at = 0; at + 4 <= bytes.size(); at += 4)
        ids << u32(bytes, at);
    return ids;
}

// The workbook stream ("Workbook", or "Book" of older versions) of an OLE2 compound file.
std::optional<QByteArray> workbookStream(const QByteArray& file)
{
    if (file.size() < 512 || !file.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")))
        return std::nullopt;
    const int shift = u16(file, 0x1E);
    const int miniShift = u16(file, 0x20);
    if (shift < 7 || shift > 16 || miniShift < 1 || miniShift >= shift)
        return std::nullopt;
    const qsizetype sectorSize = qsizetype(1) << shift;
    const qsizetype sectors = file.size() / sectorSize;

    // the allocation table: its sectors listed in the header, then in the chain of list sectors
    const quint32 tableSectors = u32(file, 0x2C);
    if (tableSectors > quint32(sectors))
        return std::nullopt;
    QList<quint32> tableIds;
    for (qsizetype i = 0; i < 109 && tableIds.size() < qsizetype(tableSectors); ++i)
        tableIds << u32(file, 0x4C + 4 * i);
    quint32 list = u32(file, 0x44);
    for (qsizetype steps = 0; tableIds.size() < qsizetype(tableSectors); ++steps) {
        const qsizetype at = (qsizetype(list) + 1) * sectorSize;
        if (list > kLastSectorId || steps > sectors || at + sectorSize > file.size())
            return std::nullopt;
        for (qsizetype i = 0; i + 1 < sectorSize / 4 && tableIds.size() < qsizetype(tableSectors); ++i)
            tableIds << u32(file, at + 4 * i);
        list = u32(file, at + sectorSize - 4);
    }
    QList<quint32> table;
    for (quint32 id : tableIds) {
        const qsizetype at = (qsizetype(id) + 1) * sectorSize;
        if (id > kLastSectorId || at + sectorSize > file.size())
            return std::nullopt;
        table += idsOf(file.mid(at, sectorSize));
    }

    const std::optional<QByteArray> directory = readChain(file, sectorSize, 1, table, u32(file, 0x30));
    if (!directory || directory->size() < 128)
        return std::nullopt;
    for (qsizetype e = 128; e + 128 <= directory->size(); e += 128) {
        const QByteArray entry = directory->mid(e, 128);
        const int nameChars = qBound(0, u16(entry, 0x40) / 2 - 1, 31);
        QString name;
        for (int i = 0; i < nameChars; ++i)
            name += QChar(u16(entry, 2 * i));
        if (entry[0x42] != 2 || (name.compare(QLatin1String("Workbook"), Qt::CaseInsensitive) != 0
                                 && name.compare(QLatin1String("Book"), Qt::CaseInsensitive) != 0))
            continue;
        const quint32 start = u32(entry, 0x74);
        const quint32 size = u32(entry, 0x78);
        std::optional<QByteArray> stream;
        if (size >= u32(file, 0x38)) {
            stream = readChain(file, sectorSize, 1, table, start);
        } else {
            // a small stream lies in the mini stream, the root entry's chain
            const std::optional<QByteArray> mini = readChain(file, sectorSize, 1, table, u32(*directory, 0x74));
            const std::optional<QByteArray> miniTable = readChain(file, sectorSize, 1, table, u32(file, 0x3C));
            if (mini && miniTable)
                stream = readChain(*mini, qsizetype(1) << miniShift, 0, idsOf(*miniTable), start);
        }
        if (!stream || stream->size() < qsizetype(size))
            return std::nullopt;
        return stream->left(size);
    }
    return std::nullopt;
}

// One record of a BIFF stream.
struct Record {
    quint16 id = 0;
    qsizetype body = 0, size = 0;
};

std::optional<Record> recordAt(const QByteArray& book, qsizetype at)
{
    if (at < 0 || at + 4 > book.size())
        return std::nullopt;
    const Record r{u16(book, at), at + 4, u16(book, at + 2)};
    if (r.body + r.size > book.size())
        return std::nullopt;
    return r;
}

// The sheet's name in a BOUNDSHEET record: a byte count, BIFF8 a flag for two-byte characters.
QString boundSheetName(const QByteArray& book, const Record& r, bool biff8)
{
    if (r.size < 7)
        return QString();
    const int chars = uchar(book[r.body + 6]);
    const bool wide = biff8 && r.size >= 8 && (uchar(book[r.body + 7]) & 1);
    const qsizetype from = r.body + (biff8 ? 8 : 7);
    if (from + chars * (wide ? 2 : 1) > r.body + r.size)
        return QString();
    QString name;
    for (int i = 0; i < chars; ++i)
        name += wide ? QChar(u16(book, from + 2 * i)) : QChar(uchar(book[from + i]));
    return name;
}

} // namespace

std::optional<QSet<std::pair<int, int>>> xlsFormulaCells(const QString& path, const QString& sheetName)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const std::optional<QByteArray> book = workbookStream(f.readAll());
    if (!book)
        return std::nullopt;

    // the globals: BOF, the sheets' BOUNDSHEET records, EOF
    std::optional<Record> r = recordAt(*book, 0);
    if (!r || r->id != kBof || r->size < 2)
        return std::nullopt;
    const bool biff8 = u16(*book, r->body) >= 0x0600;
    std::optional<qsizetype> sheetAt;
    while ((r = recordAt(*book, r->body + r->size)) && r->id != kEof)
        if (r->id == kBoundSheet && !sheetAt
            && boundSheetName(*book, *r, biff8).compare(sheetName, Qt::CaseInsensitive) == 0)
            sheetAt = u32(*book, r->body);
    if (!r || !sheetAt)
        return std::nullopt;

    // the sheet from its BOF to its EOF; a chart in it has a BOF and EOF of its own
    QSet<std::pair<int, int>> cells;
    int depth = 0;
    for (qsizetype at = *sheetAt; (r = recordAt(*book, at)); at = r->body + r->size) {
        if (r->id == kBof)
            ++depth;
        else if (depth == 0)
            return std::nullopt;
        else if (r->id == kEof && --depth == 0)
            return cells;
        else if (r->id == kFormula && depth == 1 && r->size >= 4)
            cells.insert({u16(*book, r->body), u16(*book, r->body + 2)});
    }
    return std::nullopt;
}

} // namespace vx::studentmaint
