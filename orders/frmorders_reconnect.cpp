#include "frmorders.h"

#include "editions/storage_edition.h"
#include "platform/core/failure.h"
#include "platform/data/connection.h"
#include "platform/data/recordset.h"
#include "platform/ui/interaction.h"
#include "state/processstate.h"

#include <algorithm>

// Opening a lost server connection again before the window's next action.

namespace Brellin {

bool frmOrders::reconnectIfLost()
{
    const auto connection = ProcessState().Connection;
    if (!connection || !connection->isLost())
        return true;
    try {
        connection->reconnect();
    } catch (const Failure &failure) {
        showMessage(this, failure.description() + u'\n' + StorageEdition::nothingChangedText(), {},
            failure.detail());
        return false;
    }
    // While adding or editing the browse set is released; the save checks the invoice
    // against what is stored now. In browse mode the shown order is read anew, at its place.
    if (isTrue(isAdding) || isTrue(isEditing) || !rsBrowse || !rsBrowse->isOpen())
        return true;
    const Recordset::Bookmark place = rsBrowse->hasCurrent() ? rsBrowse->bookmark() : 0;
    requeryBrowseSet();
    try {
        if (rsBrowse && rsBrowse->isOpen() && rsBrowse->recordCount() > 0 && place > 0) {
            rsBrowse->moveToBookmark(std::clamp(place, 1, rsBrowse->recordCount()));
            refreshStatus();
            showOrderTotals();
        }
    } catch (const Failure &failure) {
        reportFailure(failure);
    }
    return true;
}

} // namespace Brellin
