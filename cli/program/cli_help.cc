#include "cli/program/cli_help.h"

#include <initializer_list>

#include "cli/program/cli_option_table.h"

namespace {

// Where an entry's text starts, its label two columns in.
constexpr size_t kTextColumn = 22;

// The columns text takes on a terminal: its characters, UTF-8's continuation bytes not counted
// ("MÍN,MÁX" is seven).
size_t Columns(const std::string& text) {
  size_t columns = 0;
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return columns;
}

// One entry of the help: its label, then its text's lines one under the other from kTextColumn
// (from the next line when the label leaves no two spaces before it).
std::string Entry(const std::string& label, const std::string& text) {
  const std::string margin(kTextColumn, ' ');
  std::string entry = "  " + label;
  if (Columns(entry) + 2 > kTextColumn) {
    entry += "\n" + margin;
  } else {
    entry.append(kTextColumn - Columns(entry), ' ');
  }
  for (const char c : text) entry += c == '\n' ? "\n" + margin : std::string(1, c);
  return entry + "\n";
}

// "-h, --help", "--modo M".
std::string Label(const CliOption& option) {
  std::string label = option.alias ? std::string(option.alias) + ", " : "";
  label += option.name;
  if (option.value && option.optional_value) label += std::string("[=") + option.value + "]";
  if (option.value && !option.optional_value) label += std::string(" ") + option.value;
  return label;
}

// The entries of the options of the given uses, in the table's order.
std::string Entries(std::initializer_list<OptionUse> uses) {
  std::string entries;
  for (const CliOption& option : CliOptionTable()) {
    for (const OptionUse use : uses) {
      if (option.use == use) entries += Entry(Label(option), option.help);
    }
  }
  return entries;
}

}  // namespace

std::string CliSynopsis() {
  const std::string tuning =
      "                     [--ajustes ARCHIVO] [--region X,Y,ANCHO,ALTO] [--area MÍN,MÁX]\n"
      "                     [--aspecto MÍN,MÁX] [--direccion DESDE,HASTA]\n"
      "                     [--longitud-minima N]\n";
  return "Uso: rectangulos-cli [--modo " + ModeNames("|", "|") + "] [--umbral N]\n" + tuning +
         "                     [--json RUTA|-] [--salida RUTA.avi] [--bordes RUTA.avi]\n"
         "                     [--max-fotogramas N] [--seguimiento] [--recortes DIR]\n"
         "                     (--camara[=DISPOSITIVO] [--modo-camara ANCHOxALTO@FPS] |\n"
         "                     ENTRADA...)\n"
         "       rectangulos-cli [--modo M] [--umbral N]\n" +
         tuning +
         "                     [--max-fotogramas N] [--seguimiento] [--recortes DIR]\n"
         "                     [--videos] [--trabajos N] [--pendientes | --informe]\n"
         "                     --directorio DIR\n"
         "                     [--lista ARCHIVO|-] [ENTRADA...]\n";
}

std::string CliOptionsHelp() {
  return "\n"
         "Busca rectángulos y rectas en cada fotograma de un vídeo o de la cámara, sin ventanas.\n"
         "\n" +
         Entries({OptionUse::kSingleRun, OptionUse::kBoth}) +
         Entry("ENTRADA",
               "lo que se lee: un archivo de vídeo o una imagen; una carpeta de\n"
               "imágenes, por orden de nombre; varias imágenes, en su orden; o una\n"
               "transmisión en directo, rtsp://, http:// o https://") +
         Entry("--", "lo que sigue son entradas, aunque empiecen por - (-x.avi)") +
         Entries({OptionUse::kAnswer}) +
         "Las opciones con valor también se escriben --opción=valor (--umbral=60).\n"
         "\n"
         "Muchos archivos en una orden:\n" +
         Entries({OptionUse::kBatch}) +
         "Cada salida se escribe con un nombre temporal y toma el suyo al acabar, el JSON la "
         "última;\n"
         "junto a ellas, NOMBRE-HASH.AJUSTES.origen dice de qué entrada salen (ruta, tamaño, "
         "fecha\n"
         "y ajustes). Una entrada cuyas salidas ya están en DIR con un .origen que coincide con "
         "ella\n"
         "se salta, así que repetir la orden continúa una tanda interrumpida y rehace lo que "
         "cambió;\n"
         "una entrada interrumpida no deja archivos, y una que falla deja solo su motivo en\n"
         "NOMBRE-HASH.AJUSTES.fallo, que se borra cuando se hace. Una línea por entrada, el total "
         "al\n"
         "final y, si alguna no se hizo, la lista con el motivo; el estado de salida es entonces "
         "1.\n"
         "\n"
         "Estado de salida: 0 si todo fue bien; 1 si no se pudo leer una entrada o escribir una\n"
         "salida (también si quien lee la salida estándar la cierra o si se llena el disco); 2 si\n"
         "la orden está mal escrita o una salida es la entrada u otra salida, con cualquier "
         "nombre;\n"
         "130 si se interrumpió con SIGINT, SIGTERM o SIGHUP. Las salidas quedan completas hasta "
         "el\n"
         "último fotograma escrito en todas: líneas JSON enteras y vídeos que se pueden "
         "reproducir.\n";
}
