#include "postings.h"

#include "posting.h"

namespace posting {

void registerAll(module::PostingRegistry &registry)
{
    Q_UNUSED(registry);
}

} // namespace posting
