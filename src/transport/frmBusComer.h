#pragma once
// Bus users of the working year: join a student to an area and its bus, relieve one or many.
#include "school/ComerEntryScreen.h"

namespace vx::transport {

class frmBusComer : public school::ComerEntryScreen {
    Q_OBJECT
public:
    explicit frmBusComer(QWidget* parent = nullptr);
};

} // namespace vx::transport
