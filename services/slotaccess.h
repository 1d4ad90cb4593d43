// Access to the file slot table shared by the slot operations.
#pragma once

#include "services/services.h"

// The slot at nSlot when the index is in range and the slot is open, else 0.
FileSlot* OpenSlotAt(int16_t nSlot);
// lRecordNumber after a change of lPosition.
void UpdateRecordNumber(FileSlot* lpSlot);
// Empties the read window.
void EmptyWindow(FileSlot* lpSlot);
