#pragma once
// Residents of the hostel rooms and participants of the activities in the working year: join a
// student, relieve one from the list.
#include "school/ComerEntryScreen.h"

namespace vx::hostel {

class frmHostelComer : public school::ComerEntryScreen {
    Q_OBJECT
public:
    explicit frmHostelComer(QWidget* parent = nullptr);
};

class frmActivityDetail : public school::ComerEntryScreen {
    Q_OBJECT
public:
    explicit frmActivityDetail(QWidget* parent = nullptr);
};

} // namespace vx::hostel
