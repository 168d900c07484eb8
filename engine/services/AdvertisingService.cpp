/*
 * Gives each advert result its enumerator's name, and "?" for a value outside the three.
 */
#include "engine/services/AdvertisingService.hpp"

namespace zb {

const char* ToString(ShowResult result)
{
    switch (result) {
        case ShowResult::Failed:
            return "Failed";
        case ShowResult::Skipped:
            return "Skipped";
        case ShowResult::Finished:
            return "Finished";
    }
    return "?";
}

}  // namespace zb
