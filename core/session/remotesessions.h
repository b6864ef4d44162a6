#pragma once

namespace kv {

// Sessions on the support-ticket and relay servers, obtained with operation
// 1401 while Port_01 points at that server for the one request.
void take_token_ticketing_remot_server();
void take_token_tamin_remot_server();
void take_token_ticketing_remot_server_befor_login();

} // namespace kv
