#pragma once

namespace kv {

// Sessions on the support-ticket and relay servers, obtained with operation
// 1401 sent to that server's address (Port_01 stays as it is).
void take_token_ticketing_remot_server();
void take_token_tamin_remot_server();
void take_token_ticketing_remot_server_befor_login();

} // namespace kv
