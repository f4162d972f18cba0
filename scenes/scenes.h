// The scene modules, in the order the show runs them. Each tells one passage of the story on the
// screen that the scene before it left.
#pragma once

namespace scenes {

void ADDCPU();    // the office and its computers
void ADDPRT();    // the office printers
void ADDQRV();    // installing the sharing units
void ADDUSERS();  // the summary and two new users
void QRVPART1();  // the front panel and the printer buttons
void QRVPART2();  // a busy printer and the flow of data
void QRVSUM1();   // modem and fax sharing
void QRVSUM2();   // electronic mail
void QRVSUM3();   // proven technology
void QRVSUM4();   // the ending

}  // namespace scenes
