// The whole translation of a client's statement (tokenizer, parser, analyzer against the table
// catalogue, SQLite emitter, translation cache): a statement in the engine's dialect or a
// common::Error, never a crash.
#include "common/error.h"
#include "server/jetsql/translator.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // one translator for the run, as the server has: its cache sees every input
    static const jetsql::Translator translator;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        (void)translator.translate(text);
    } catch (const common::Error &) { }
    return 0;
}
