#include "files/recovery.h"

#include "files/atomic_write.h"
#include "files/program_file_format.h"

namespace tqr {

void KeepProgram(Station& st) {
  st.KeptProgram = ProgramFileText(st.ProgramTable);
}

bool ProgramChanged(const Station& st) {
  return ProgramFileText(st.ProgramTable) != st.KeptProgram;
}

std::string RecoverProgram(Station& st) {
  if (!ProgramChanged(st)) return "";
  const std::filesystem::path path = st.WorkingDirectory / kRecoveryFileName;
  std::string reason;
  if (!WriteFileAtomically(st.WorkingDirectory, std::string(kRecoveryFileName),
                           ProgramFileText(st.ProgramTable), &reason))
    return "the changed program could not be written to " + path.string() + "; it is lost";
  return "the changed program was not saved; it is kept in " + path.string();
}

std::function<std::string()> RecoveryOnEnding(Station& st, std::string_view program) {
  return [&st, name = std::string(program)] {
    const std::string note = RecoverProgram(st);
    return note.empty() ? note : name + ": " + note;
  };
}

}  // namespace tqr
