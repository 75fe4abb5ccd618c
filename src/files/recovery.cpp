#include "files/recovery.h"

#include "files/program_file_format.h"
#include "files/program_files.h"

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
  if (!WriteProgramFile(path, st.ProgramTable))
    return "the changed program could not be written to " + path.string() + "; it is lost";
  return "the changed program was not saved; it is kept in " + path.string();
}

}  // namespace tqr
