#pragma once
// Stock's document of the print program: the issue bill (BI). The program registers it before
// it prints.
namespace vx::stock {

void registerPrintDocuments();

} // namespace vx::stock
