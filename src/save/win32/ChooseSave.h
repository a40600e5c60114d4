// Gathers the facts about a save's target and its folder, settles what
// earlier saves of it left, lets the save's rules (SaveRules.h) choose the
// road, and starts the save on it.
#pragma once

#include <memory>
#include <string>

#include "save/SaveRules.h"
#include "save/win32/HeldFileRetry.h"
#include "save/win32/SaveStrategy.h"

// given: the target in the system's form; shown: as the messages give it.
// Raises EFCreateError where the rules refuse the save.
std::unique_ptr<TSaveStrategy> ChooseSave(const std::wstring& given, const std::wstring& shown,
                                          THeldFileWait& wait);
