#pragma once
// The library's documents of the print program: a return's fine receipt (BR) and a batch of
// barcode labels (BC). The program registers them before it prints.
namespace vx::library {

// The entry type of a batch of barcode labels.
inline constexpr const char* kLabelEntryType = "BC";

void registerPrintDocuments();

} // namespace vx::library
