#pragma once
#include "Pch.h"
#include <gtest/gtest.h>
