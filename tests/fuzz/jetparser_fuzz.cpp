// The Jet tokenizer and parser on any text: a syntax tree or a common::Error, never a crash or a
// recursion past the depth limit.
#include "common/error.h"
#include "server/jetsql/parser.h"
#include "server/jetsql/tokenizer.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        (void)jetsql::Tokenizer(text).tokenize();
    } catch (const common::Error &) { }
    try {
        (void)jetsql::Parser(text).parse();
    } catch (const common::Error &) { }
    return 0;
}
