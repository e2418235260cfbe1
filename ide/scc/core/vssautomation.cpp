/*
 * Holds the pointer through which callers reach the automation server; while it is null, a
 * stateless absent server answers, so callers need no null check, only a look at createDatabase's
 * result.
 */
#include "ide/scc/core/vssautomation.h"

namespace {

// The platform's answer: no SourceSafe server is installed.
class AbsentAutomation : public VSSAutomation {
public:
    int createDatabase(std::unique_ptr<IVSSDatabase>& database) override
    {
        database.reset();
        return kVssFailed;
    }
    QList<VSSDatabaseEntry> databases() override { return {}; }
    QString errorDescription() override { return QString(); }
};

VSSAutomation* installed = nullptr;

}  // namespace

VSSAutomation* vssAutomation()
{
    static AbsentAutomation absent;
    return installed ? installed : &absent;
}

void setVssAutomation(VSSAutomation* automation) { installed = automation; }
