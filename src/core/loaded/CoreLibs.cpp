// The core module: the code that uses libsodium and libzint, loaded on first use.
#include "core/CoreModule.h"
#include "core/Module.h"

#include <memory>
#include <sodium.h>
#include <stdexcept>
#include <zint.h>

namespace {

void initSodium()
{
    // The static runs sodium_init once, even with several threads arriving together. It returns 1
    // when the library is already initialised, so only a negative result is a failure.
    static const bool ok = sodium_init() >= 0;
    if (!ok)
        throw std::runtime_error("libsodium could not be initialised");
}

QString hashPassword(const QString& plain)
{
    initSodium();
    const QByteArray bytes = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    // The string carries its own salt and cost settings and ends in a zero byte, so it is all that
    // verifying needs, and hashing the same password twice gives different strings.
    return QString::fromLatin1(out);
}

bool verifyPassword(const QString& storedHash, const QString& plain)
{
    initSodium();
    const QByteArray hash = storedHash.toLatin1();
    // crypto_pwhash_STRBYTES counts the closing zero byte, so a text of that size or more cannot
    // be one of these hashes. An empty stored hash matches no password.
    if (hash.isEmpty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    const QByteArray bytes = plain.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                    static_cast<unsigned long long>(bytes.size())) == 0;
}

bool moduleIsSet(const zint_symbol& symbol, int x)
{
    // Modules are packed eight to a byte, lowest bit first: module 10 is bit 2 of byte 1.
    return (symbol.encoded_data[0][x >> 3] >> (x & 7)) & 1;
}

// Returns the run lengths of the symbol's first row, bars and spaces in turn starting with a bar,
// so modules 11011 give 2, 1, 2. An empty list means that nothing could be encoded. The unique_ptr
// frees the symbol on every return.
QList<int> code128Widths(const QByteArray& data)
{
    const std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> symbol(ZBarcode_Create(), ZBarcode_Delete);
    if (!symbol)
        return {};
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = DATA_MODE;
    // Codes below ZINT_ERROR are warnings, and the symbol is still used.
    if (ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()), int(data.size())) >= ZINT_ERROR
        || symbol->rows < 1 || symbol->width < 1)
        return {};
    if (!moduleIsSet(*symbol, 0))
        return {}; // a symbol starts with a bar
    QList<int> widths;
    bool bar = false;
    for (int x = 0; x < symbol->width; ++x) {
        const bool set = moduleIsSet(*symbol, x);
        if (widths.isEmpty() || set != bar)
            widths << 0;
        bar = set;
        ++widths.last();
    }
    return widths;
}

// Filled by position, so the order must match CoreModuleEntries. The object has static lifetime,
// so the pointer handed out below stays valid while the module is loaded.
const vx::CoreModuleEntries kEntries{vx::kModuleVersion, hashPassword, verifyPassword, code128Widths};

} // namespace

// C linkage keeps the exported name unmangled, so it can be looked up by its plain text.
extern "C" Q_DECL_EXPORT const void* vx_module_entries() { return &kEntries; }
