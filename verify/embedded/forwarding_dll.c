/* libmex.dll holds no code of its own: its exports are forwarded to
 * libmx.dll (its module definition file, written by CMakeLists.txt), where
 * the running call and its error route are kept. */
typedef int velmora_forwarding_only;
